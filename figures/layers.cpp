/*
 * Implements the containers of a drawing: layers that hold figures, the page that holds the
 * layers, and a library of block definitions, with a table of paper sizes at the end. Drawing,
 * picking and selecting go from the page through each layer to its figures, and the layer's show,
 * search and edit switches decide whether its children are reached. The page remembers by index
 * which layer is written to, and picking in some modes changes that index or the switches. Copies
 * come in modes: a clone duplicates the figures, while a held copy gives the new page layers of
 * its own that share figures with the source.
 */
#include "figures/layers.h"

#include "figures/linestretch.h"
#include "figures/records.h"
#include "platform/encoding.h"
#include "platform/imagelist.h"
#include "platform/prompter.h"
#include "platform/surface.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The layer walks shared by layers and the page: child by child, never as a
// unit.
int SumSelectVertices(TGroup& g, TList* sel, double x1, double y1, double x2, double y2,
                      TGroup* blockDefs)
{
    // A container closed to selection visits no child and answers with SelectionCount(sel), not
    // with zero. The page adds that answer into its own sum like any other.
    if (!OpenForSelection(g))
        return SelectionCount(sel);
    // A box over a big drawing marks figures lying far apart: each asked
    // for ahead. A line, nearly every figure of a drawing, is marked in
    // place rather than through its class.
    int sum = 0;
    TZukei::ForEachPrefetched(g.children, [&](TZukei* child) {
        if (IsPlainLine(*child)) {
            sum += MarkLineEndsInRect(static_cast<TSen&>(*child), sel, x1, y1, x2, y2);
            return;
        }
        sum += child->SelectVerticesInRect(sel, x1, y1, x2, y2, blockDefs);
    });
    return sum;
}

int SumSelectInRect(TGroup& g, TList* sel, double x1, double y1, double x2, double y2,
                    bool asUnit, TGroup* blockDefs)
{
    if (!OpenForSelection(g))
        return SelectionCount(sel);
    int sum = 0;
    std::vector<std::uint32_t> near;
    // ChildrenNear returns true when it could fill near with the places of the children worth
    // asking, and then only those are asked. When it returns false near says nothing, and the loop
    // below asks each child instead.
    if (g.ChildrenNear(x1, y1, x2, y2, near, blockDefs)) {
        for (std::uint32_t i : near)
            sum += g.children[i]->SelectInRect(sel, x1, y1, x2, y2, asUnit, blockDefs);
        return sum;
    }
    for (TZukei* child : g.children)
        sum += child->SelectInRect(sel, x1, y1, x2, y2, asUnit, blockDefs);
    return sum;
}

// Goes from the last child to the first and stops at the first answer, so where vertices coincide
// the child later in the list wins.
TZukei* TopmostVertex(TGroup& g, double x, double y, double tol, bool asUnit, TGroup* blockDefs)
{
    if (!OpenForSelection(g))
        return nullptr;
    // Walked whole: a dimension's measured points lie outside its box.
    for (auto it = g.children.rbegin(); it != g.children.rend(); ++it)
        if (TZukei* hit = (*it)->HitVertex(x, y, tol, asUnit, blockDefs))
            return hit;
    return nullptr;
}

// Figures of a layer closed to editing are drawn gray. The other branch matters as much: the
// canvas is shared by the layers, so an editable layer must clear the gray the one before it may
// have left.
void SetOverrideForLayer(TDCanvas2d* canvas, const TGLayar& layer)
{
    if (canvas != nullptr)
        canvas->OverrideColor = layer.edit != 0 ? kNoOverrideColor : clGray;
}

}  // namespace

// ------------------------------------------------------------------- layer

TGLayar::TGLayar(const TGLayar& source) : TGLayar(source, TChildCopy::Clone) {}

TGLayar::TGLayar(const TGLayar& source, TChildCopy mode) : TGLayar(source, mode, nullptr) {}

// In Hold mode the base is told to copy no children, since HoldChildrenOf fills the list
// afterwards; passing Hold on as well would have both of them fill it. In the other modes the base
// does the whole copy and dropped is not used.
TGLayar::TGLayar(const TGLayar& source, TChildCopy mode, TGLayar* dropped)
    : TGroup(source, mode == TChildCopy::Hold ? TChildCopy::None : mode),
      layerName(source.layerName),
      scale(source.scale),
      transparent(source.transparent)
{
    // A layer's copy for a snapshot shares a long list in runs: taken at
    // the cost of its runs, not of its figures.
    if (mode == TChildCopy::Hold)
        HoldChildrenOf(source, dropped, true);
    indexed_ = true;
    CarryIndexOf(source);
    // The switches are assigned in the body because a constructor's initializer list cannot name
    // inherited members.
    show = source.show;
    search = source.search;
    edit = source.edit;
    print = source.print;
}

TZukei* TGLayar::Clone() const
{
    return new TGLayar(*this);
}

// Gate for Draw and DrawThin: a hidden layer answers false before the canvas is touched. It has to
// run before the children are drawn, since it also sets the color they are drawn with.
bool TGLayar::PrepareToDraw(TDCanvas2d* canvas) const
{
    if (show == 0)
        return false;
    SetOverrideForLayer(canvas, *this);
    return true;
}

void TGLayar::Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    if (PrepareToDraw(canvas))
        DrawChildren(canvas, blockDefs, trueWidth);
}

void TGLayar::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    if (PrepareToDraw(canvas))
        DrawChildren(canvas, blockDefs, false);
}

void TGLayar::DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy,
                              double dx, double dy, double sx, double sy, double angle,
                              bool trueWidth)
{
    if (show == 0)
        return;
    SetOverrideForLayer(canvas, *this);
    DrawChildrenTransformed(canvas, blockDefs, cx, cy, dx, dy, sx, sy, angle, trueWidth);
}

// Unlike the drawing methods, the print and metafile ones set no override color, so a layer closed
// to editing is not turned gray here.
void TGLayar::Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option)
{
    if (show != 0)
        PrintChildren(canvas, blockDefs, option);
}

void TGLayar::PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                          double sx, double sy, double angle, int option)
{
    if (show != 0)
        PrintChildrenPlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
}

void TGLayar::DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option)
{
    if (show != 0)
        DrawChildrenToMetafile(canvas, blockDefs, option);
}

void TGLayar::DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx,
                                   double dy, double sx, double sy, double angle, int option)
{
    if (show != 0)
        DrawChildrenToMetafilePlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
}

void TGLayar::Transform(double cx, double cy, double dx, double dy, double sx, double sy,
                        double angle, int option, TGroup* blockDefs)
{
    // Called before the switches are tested, here and in Shear and Mirror, so it also runs for a
    // layer that then stays as it is. The change itself needs the layer both shown and editable.
    WillChange();
    if (show != 0 && edit != 0)
        TGroup::Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
}

void TGLayar::Shear(int mode, const double box[4], double dx, double dy, TGroup* blockDefs)
{
    WillChange();
    if (show != 0 && edit != 0)
        TGroup::Shear(mode, box, dx, dy, blockDefs);
}

void TGLayar::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (show != 0 && edit != 0)
        TGroup::Mirror(axis, blockDefs);
}

int TGLayar::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                  TGroup* blockDefs)
{
    return SumSelectVertices(*this, sel, x1, y1, x2, y2, blockDefs);
}

int TGLayar::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                          TGroup* blockDefs)
{
    return SumSelectInRect(*this, sel, x1, y1, x2, y2, asUnit, blockDefs);
}

TZukei* TGLayar::HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                         TGroup* blockDefs)
{
    if (!OpenForPicking(*this, mode))
        return nullptr;
    std::vector<std::uint32_t> near;
    // The point is widened by tol on each side: x = 10 with tol = 2 asks for children near 8 to
    // 12.
    if (ChildrenNear(x - tol, y - tol, x + tol, y + tol, near, blockDefs)) {
        // Walking near backwards finds the topmost figure only as long as near lists the places in
        // ascending order.
        for (auto it = near.rbegin(); it != near.rend(); ++it)
            if (TZukei* hit = children[*it]->HitTest(x, y, tol, asUnit, mode, markVertices, blockDefs))
                return hit;
        // A miss among the near children is final and the full walk is skipped, so ChildrenNear
        // must not leave out a child that HitTest could hit.
        return nullptr;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (TZukei* hit = (*it)->HitTest(x, y, tol, asUnit, mode, markVertices, blockDefs))
            return hit;
    return nullptr;
}

TZukei* TGLayar::HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs)
{
    return TopmostVertex(*this, x, y, tol, asUnit, blockDefs);
}

void TGLayar::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    // The common keys a layer record carries are not read back.
    if (KeyIsAnyCase(key, "name"))
        layerName = value;
    else if (KeyIsAnyCase(key, "scale"))
        scale = ReadReal(value, 1.0);
    else if (KeyIsAnyCase(key, "show"))
        show = ReadFlag(value, true);
    else if (KeyIsAnyCase(key, "search"))
        search = ReadFlag(value, true);
    else if (KeyIsAnyCase(key, "edit"))
        edit = ReadFlag(value, true);
    else if (KeyIsAnyCase(key, "print"))
        print = ReadFlag(value, true);
    else if (KeyIsAnyCase(key, "transparent"))
        transparent = ReadFlag(value, true);
}

// ReadProperty takes these keys back by name, so a key added or renamed here needs the same change
// in its chain of branches, or the value is dropped without notice on reading.
void TGLayar::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    out->AddEmptyLine();
    WriteTagLine(out, indent, "layar");
    WriteKeyLine(out, indent, "name", layerName);
    WriteRealKey(out, indent, "scale", scale);
    WriteFlagKey(out, indent, "show", show);
    WriteFlagKey(out, indent, "search", search);
    WriteFlagKey(out, indent, "edit", edit);
    WriteFlagKey(out, indent, "print", print);
    WriteFlagKey(out, indent, "transparent", transparent);
    WriteCommon(out, indent);
}

// The integer is ignored: the keys of an imported layer are read just as those of a layer record.
void TGLayar::ReadImportProperty(std::string_view key, std::string_view value, int)
{
    WillChange();
    ReadProperty(key, value);
}

// -------------------------------------------------------------------- page

TGPage::TGPage()
{
    SetStartValues();
}

TGPage::TGPage(const std::array<AnsiString, 256>& layerNames, const std::array<AnsiString, 16>& groupNames)
    : layerNames(layerNames), groupNames(groupNames)
{
    SetStartValues();
}

// Shared by both fresh constructors; the copying ones take these values from the source instead.
// The sheet of 420 by 297 matches the fallbacks in ReadProperty and the size PaperSizeMm gives for
// code 3.
void TGPage::SetStartValues()
{
    left = 0.0;
    top = 0.0;
    width = 420.0;
    height = 297.0;
    layerGroups[0].state = 3;
    layerGroups[0].writeLayer = 3;
    layerGroups[0].layers[0].state = 3;
}

TGPage::TGPage(const TGPage& source) : TGPage(source, TChildCopy::Clone) {}

// Pairs each child of source with the layer of the dropped page whose list its held copy may build
// on. The result has one entry for each child of source, null where nothing fits or no page is
// dropped. With source layers A, B, C and dropped layers B, A, C, the first pass gives A the
// dropped layer at 1, B the one at 0 and C the one at 2.
std::vector<TGLayar*> TGPage::LayersBeside(const TGPage& source, TGPage* dropped)
{
    std::vector<TGLayar*> beside(source.children.size(), nullptr);
    if (dropped == nullptr)
        return beside;
    const std::size_t n = dropped->children.size();
    // Keeps a dropped layer from being handed out twice: two new layers must not both build on one
    // list.
    std::vector<bool> taken(n, false);
    const auto usable = [&](std::size_t j) -> TGLayar* {
        if (j >= n || taken[j])
            return nullptr;
        auto* layer = dynamic_cast<TGLayar*>(dropped->children[j]);
        // A shared layer's list is not the dropped page's alone.
        return layer != nullptr && !layer->Shared() ? layer : nullptr;
    };
    // A layer moved since the dropped page was shown holds its list at
    // another place: the layer there whose list begins with the same
    // figure is taken, its place first, so that a move of a layer costs
    // its place and not a hold of each of its figures.
    for (std::size_t k = 0; k < beside.size(); ++k) {
        const auto* layer = dynamic_cast<const TGLayar*>(source.children[k]);
        if (layer == nullptr || layer->children.empty())
            continue;
        const auto begins = [&](std::size_t j) {
            TGLayar* other = usable(j);
            // The first figures are compared as pointers, not by content, which works because held
            // copies share the figures themselves. Both lists are known not to be empty by then,
            // as front needs an element.
            return other != nullptr && !other->children.empty() && other->children.front() == layer->children.front()
                       ? other
                       : nullptr;
        };
        std::size_t found = k;
        TGLayar* match = begins(k);
        // The loop ends at the first match, and found then names its place, which can differ from
        // k and is the one to mark as taken.
        for (std::size_t j = 0; match == nullptr && j < n; ++j)
            if (j != k && (match = begins(j)) != nullptr)
                found = j;
        if (match != nullptr) {
            beside[k] = match;
            taken[found] = true;
        }
    }
    // The others, by their places, as before.
    for (std::size_t k = 0; k < beside.size(); ++k) {
        if (beside[k] != nullptr || dynamic_cast<const TGLayar*>(source.children[k]) == nullptr)
            continue;
        if ((beside[k] = usable(k)) != nullptr)
            taken[k] = true;
    }
    return beside;
}

TGPage::TGPage(const TGPage& source, TChildCopy mode) : TGPage(source, mode, nullptr) {}

// The base copies children only in Clone mode. In Hold mode the body builds the list itself, and
// in any other mode this constructor adds no children.
TGPage::TGPage(const TGPage& source, TChildCopy mode, TGPage* dropped)
    : TGroup(source, mode == TChildCopy::Clone ? mode : TChildCopy::None),
      modified(source.modified),
      pageColor(source.pageColor),
      wx1(source.wx1),
      wy1(source.wy1),
      wx2(source.wx2),
      wy2(source.wy2),
      gridX0(source.gridX0),
      gridY0(source.gridY0),
      gridDx(source.gridDx),
      gridDy(source.gridDy),
      scale(source.scale),
      leftHeader(source.leftHeader),
      centerHeader(source.centerHeader),
      rightHeader(source.rightHeader),
      leftFooter(source.leftFooter),
      centerFooter(source.centerFooter),
      rightFooter(source.rightFooter),
      writeLayer(source.writeLayer),
      layerNames(source.layerNames),
      groupNames(source.groupNames),
      jww(source.jww)
{
    // Built-in arrays cannot be initialized from another array, so these two are copied element by
    // element.
    std::copy(std::begin(source.layerGroups), std::end(source.layerGroups), layerGroups);
    std::copy(std::begin(source.fonts), std::end(source.fonts), fonts);
    if (mode == TChildCopy::Hold) {
        // The page and its layers are each document's own; the layers'
        // figures are held by both.
        const std::vector<TGLayar*> before = LayersBeside(source, dropped);
        children.reserve(source.children.size());
        for (std::size_t k = 0; k < source.children.size(); ++k) {
            const TZukei* child = source.children[k];
            if (const auto* layer = dynamic_cast<const TGLayar*>(child)) {
                // Each page gets layer objects of its own, so switches and names can change in one
                // without the other; only the figures inside are shared. before runs parallel to
                // source.children, hence the common k.
                children.push_back(new TGLayar(*layer, TChildCopy::Hold, before[k]));
            } else {
                children.push_back(HeldOrCopied(child));
            }
        }
        pendingCount = static_cast<std::int32_t>(children.size());
    }
    show = source.show;
    search = source.search;
    edit = source.edit;
    print = source.print;
}

TZukei* TGPage::Clone() const
{
    return new TGPage(*this);
}

// Refreshes the layers' bounds but not the page's own: left, top, width and height here describe
// the sheet and must not shrink to what is drawn on it.
void TGPage::UpdateBounds(TGroup* blockDefs)
{
    for (TZukei* layer : children)
        layer->UpdateBounds(blockDefs);
}

void TGPage::Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    if (canvas != nullptr) {
        canvas->BackgroundColor = static_cast<TColor>(pageColor);
        // Set before the children are drawn, so that they find this page's fonts on the canvas.
        // DrawThin sets the background alone and leaves the canvas's fonts as they were.
        std::copy(std::begin(fonts), std::end(fonts), canvas->Fonts);
    }
    DrawChildren(canvas, blockDefs, trueWidth);
}

void TGPage::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    if (canvas != nullptr)
        canvas->BackgroundColor = static_cast<TColor>(pageColor);
    DrawChildren(canvas, blockDefs, false);
}

int TGPage::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                 TGroup* blockDefs)
{
    return SumSelectVertices(*this, sel, x1, y1, x2, y2, blockDefs);
}

int TGPage::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool asUnit,
                         TGroup* blockDefs)
{
    return SumSelectInRect(*this, sel, x1, y1, x2, y2, asUnit, blockDefs);
}

TZukei* TGPage::HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs)
{
    return TopmostVertex(*this, x, y, tol, asUnit, blockDefs);
}

// Finds the topmost hit and reports through layerIndex the place in children of the layer it lies
// in, or -1 when there is none. It changes no switch itself; HitTest builds on it to do so.
TZukei* TGPage::FindHit(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                        TGroup* blockDefs, int& layerIndex)
{
    layerIndex = -1;
    if (!OpenForPicking(*this, mode))
        return nullptr;
    // The index is signed because the loop ends by going below zero; an empty page starts at -1
    // and is never entered.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (TZukei* hit = children[static_cast<std::size_t>(i)]->HitTest(x, y, tol, asUnit, mode, markVertices,
                                                                         blockDefs)) {
            layerIndex = i;
            return hit;
        }
    }
    return nullptr;
}

// Picking with side effects: mode 1 makes the hit figure's layer the one written to, mode 2 closes
// that layer, and other modes only answer. The hit is returned in each case, even when closing was
// refused.
TZukei* TGPage::HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                        TGroup* blockDefs)
{
    int i = -1;
    TZukei* hit = FindHit(x, y, tol, asUnit, mode, markVertices, blockDefs, i);
    if (hit == nullptr)
        return nullptr;
    TZukei* layer = children[static_cast<std::size_t>(i)];
    if (mode == 1) {
        writeLayer = i;
        // The layer written to has to be visible and open, so choosing it turns on switches that
        // were off.
        layer->edit = layer->show = layer->search = 1;
    } else if (mode == 2) {
        // Keeps the rule that the layer written to is not hidden by picking: with writeLayer at 2,
        // a hit in layer 2 brings the message and one in layer 1 closes layer 1.
        if (i == writeLayer)
            ShowMessage(Sjis(u8"書き込みレイヤは非表示にできません"));
        else
            layer->edit = layer->show = layer->search = 0;
    }
    return hit;
}

void TGPage::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    struct RealKey {
        const char* key;
        double TGPage::*field;
        double fallback;
    };
    // Each row ties a key to the member it fills and the value handed to ReadReal as its fallback,
    // so a new real value needs one row here and one line in Write.
    static const RealKey reals[] = {
        {"left", &TGPage::left, 0.0},       {"top", &TGPage::top, 0.0},
        {"width", &TGPage::width, 420.0},   {"height", &TGPage::height, 297.0},
        {"wx1", &TGPage::wx1, 0.0},         {"wy1", &TGPage::wy1, 0.0},
        {"wx2", &TGPage::wx2, 420.0},       {"wy2", &TGPage::wy2, 297.0},
        {"scale", &TGPage::scale, 1.0},     {"gridx0", &TGPage::gridX0, 0.0},
        {"gridy0", &TGPage::gridY0, 0.0},   {"griddx", &TGPage::gridDx, 10.0},
        {"griddy", &TGPage::gridDy, 10.0},
    };
    struct TextKey {
        const char* key;
        AnsiString TGPage::*field;
    };
    static const TextKey texts[] = {
        {"left-header", &TGPage::leftHeader},   {"center-header", &TGPage::centerHeader},
        {"right-header", &TGPage::rightHeader}, {"left-footer", &TGPage::leftFooter},
        {"center-footer", &TGPage::centerFooter}, {"right-footer", &TGPage::rightFooter},
    };
    // Once a row has taken the key, done keeps the later rows and the branches after the loops
    // from taking it too.
    bool done = false;
    for (const RealKey& r : reals)
        if (!done && SameText(key, r.key)) {
            this->*r.field = ReadReal(value, r.fallback);
            done = true;
        }
    for (const TextKey& t : texts)
        if (!done && SameText(key, t.key)) {
            this->*t.field = value;
            done = true;
        }
    if (!done && KeyIsAnyCase(key, "color"))
        pageColor = ReadInt(value, 0);
    else if (!done && KeyIsAnyCase(key, "write-glay"))
        writeLayer = ReadInt(value, 0);
    else if (!done && KeyIsAnyCase(key, "name"))
        name = value;
    // Whatever the file says, the sheet and the window stay usable.
    if (!(width >= 1.0))
        width = 420.0;
    // Phrased as a negated comparison so that a NaN, which compares false with everything, is
    // replaced just as a height of 0.5 is.
    if (!(height >= 1.0))
        height = 297.0;
    // The absolute value lets a window run in either direction; only a span below 1 is refused.
    // From 100 to 100.5 both ends are reset, giving 0 to 420, since mending one end alone could
    // still leave no usable span.
    if (!(std::fabs(wx2 - wx1) >= 1.0)) {
        wx1 = 0.0;
        wx2 = 420.0;
    }
    if (!(std::fabs(wy2 - wy1) >= 1.0)) {
        wy1 = 0.0;
        wy2 = 297.0;
    }
    // The base gets the key in any case, even when a branch above has taken it.
    TGroup::ReadProperty(key, value);
}

void TGPage::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    out->AddEmptyLine();
    WriteTagLine(out, indent, "page");
    WriteRealKey(out, indent, "left", left);
    WriteRealKey(out, indent, "top", top);
    WriteRealKey(out, indent, "width", width);
    WriteRealKey(out, indent, "height", height);
    WriteSignedKey(out, indent, "color", pageColor);
    WriteRealKey(out, indent, "wx1", wx1);
    WriteRealKey(out, indent, "wy1", wy1);
    WriteRealKey(out, indent, "wx2", wx2);
    WriteRealKey(out, indent, "wy2", wy2);
    WriteRealKey(out, indent, "scale", scale);
    WriteRealKey(out, indent, "gridx0", gridX0);
    WriteRealKey(out, indent, "gridy0", gridY0);
    WriteRealKey(out, indent, "griddx", gridDx);
    WriteRealKey(out, indent, "griddy", gridDy);
    const std::pair<const char*, const AnsiString*> texts[] = {
        {"left-header", &leftHeader},   {"center-header", &centerHeader},
        {"right-header", &rightHeader}, {"left-footer", &leftFooter},
        {"center-footer", &centerFooter}, {"right-footer", &rightFooter},
    };
    // Empty headers and footers are left out of the record, so a missing key stands for an empty
    // text.
    for (const auto& [key, text] : texts)
        if (!text->empty())
            WriteKeyLine(out, indent, key, *text);
    WriteUnsignedKey(out, indent, "write-glay", writeLayer);
    WriteCommon(out, indent);
}

void TGPage::ReadImportProperty(std::string_view key, std::string_view value, int)
{
    WillChange();
    ReadProperty(key, value);
}

// Removes and frees the layer at index. A child that is not a layer stays, and an index out of
// range brings a message and leaves writeLayer alone.
void TGPage::DeleteLayer(int index)
{
    WillChange();
    if (index < 0 || index >= GetCount()) {
        ShowMessage(Sjis(u8"削除するレイヤのインデックスが不正です。"));
        return;
    }
    TZukei* child = children[static_cast<std::size_t>(index)];
    if (dynamic_cast<TGLayar*>(child) != nullptr) {
        // Taken out of the list before it is freed, so the list never holds a dangling pointer.
        children.erase(children.begin() + index);
        delete child;
        children.shrink_to_fit();
    }
    // Moves to the place before index, whichever layer was written to until now: 3 gives 2, while
    // 0 gives -1, which is out of range and becomes 0. The count is read after the removal.
    writeLayer = index - 1 >= 0 && index - 1 < GetCount() ? index - 1 : 0;
}

// Puts layer at the place target holds and shifts those between by one; nothing is created or
// freed. Null, equal or foreign layers leave the order as it is.
void TGPage::MoveLayer(TGLayar* layer, TGLayar* target)
{
    WillChange();
    if (layer == nullptr || target == nullptr || layer == target)
        return;
    const auto from = std::find(children.begin(), children.end(), layer);
    const auto to = std::find(children.begin(), children.end(), target);
    if (from == children.end() || to == children.end())
        return;
    // The direction decides on which side of target the layer lands. In A B C D, moving A to C
    // gives B C A D, and moving D to B gives A D B C.
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
}

// ----------------------------------------------------------- block library

TGReference::TGReference(const TGroup* definitions)
{
    if (definitions == nullptr)
        return;
    // Each definition is cloned, so the library shares none with the group it was filled from. A
    // null group gives an empty library.
    for (const TZukei* child : definitions->children)
        AddChild(child->Clone());
}

TGReference::TGReference(const TGReference& source, TChildCopy mode)
    : TGroup(source, mode)
{
}

TZukei* TGReference::Clone() const
{
    // Passing the pointer picks the constructor that takes a group, not the copying one: the
    // definitions are cloned, while the library's other members start fresh.
    return new TGReference(this);
}

// A library has no place on the sheet, so moving, shearing and mirroring leave its definitions
// alone, and the property readers below likewise take no key. Each still calls WillChange.
void TGReference::Transform(double, double, double, double, double, double, double, int, TGroup*) { WillChange();}

void TGReference::Shear(int, const double*, double, double, TGroup*) { WillChange();}

void TGReference::Mirror(const TALine*, TGroup*) { WillChange();}

void TGReference::ReadProperty(std::string_view, std::string_view) { WillChange();}

void TGReference::ReadImportProperty(std::string_view, std::string_view, int) { WillChange();}

void TGReference::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    out->AddEmptyLine();
    WriteTagLine(out, indent, "reference");
    WriteCommon(out, indent);
}

// Frees the definition at index if it is a group and returns the place before it, held within the
// list: 4 gives 3 and 0 gives 0. A refused index also returns 0, so the result does not tell
// failure from success.
int TGReference::DeleteChildAt(int index)
{
    WillChange();
    if (index < 0 || index >= GetCount()) {
        ShowMessage(Sjis(u8"削除するインデックスが不正です。"));
        return 0;
    }
    TZukei* child = children[static_cast<std::size_t>(index)];
    if (dynamic_cast<TGroup*>(child) != nullptr) {
        children.erase(children.begin() + index);
        delete child;
    }
    return index - 1 >= 0 && index - 1 < GetCount() ? index - 1 : 0;
}

// Draws each definition into a square of 72 by 72 and adds the picture to images in the order of
// the children. All pictures go through the one canvas, which is why its window, contents and
// colors are set anew for each.
void TGReference::MakeThumbnails(TDCanvas2d* canvas, TGroup* blockDefs, TImageList* images)
{
    if (canvas == nullptr || images == nullptr)
        return;
    for (TZukei* child : children) {
        // The window is worked out from left, top, width and height, so these have to be brought
        // up to date first.
        child->UpdateBounds(blockDefs);
        double s = std::max(child->width, child->height);
        double m = 0.1 * s;
        // A definition without extent, such as an empty one, would give a window of no size; 10
        // with a margin of 1 stands in.
        if (s == 0.0) {
            s = 10.0;
            m = 1.0;
        }
        canvas->SetViewport(0, 0, 72, 72);
        // The longer side is used both ways, so the square picture keeps the proportions. A child
        // 50 wide and 20 high has s = 50 and m = 5, and its window runs from left - 5 to left + 55
        // and from top - 5 to top + 55.
        canvas->SetWindow(child->left - m, child->top - m, child->left + s + m,
                          child->top + s + m);
        canvas->Clear();
        canvas->OverrideColor = kNoOverrideColor;
        // The library itself serves as the block definitions, so inserts inside a definition are
        // looked up among its siblings.
        child->Draw(canvas, this, false);
        // The red mark at the definition's origin comes after the figures, so that they do not
        // cover it. It falls outside the picture when the origin lies outside the window.
        canvas->SetPenColor(kLiteralColorIndex, clRed);
        canvas->DrawPointMark(0.0, 0.0);
        images->Add(*canvas->Bitmap);
    }
}

// ------------------------------------------------------------- paper sizes

void PaperSizeMm(int code, double& width, double& height)
{
    // The code is the row number, so the order must stay: code 3 gives 420 by 297. A new size goes
    // at the end, and the 15 here and in the range check grow together.
    static const double sizes[15][2] = {
        {1189, 841}, {841, 594},   {594, 420},     {420, 297},     {297, 210},
        {354, 257},  {257, 182},   {100, 147},     {1682, 1188},   {2523, 1782},
        {3364, 2376}, {4205, 2970}, {10000, 10000}, {50000, 50000}, {100000, 100000},
    };
    // An unknown code is no error: it gives 297 by 210, the same as code 4, so both results are
    // set on either path.
    if (code < 0 || code >= 15) {
        width = 297;
        height = 210;
        return;
    }
    width = sizes[code][0];
    height = sizes[code][1];
}
