#include "figures/block.h"

#include "figures/group.h"
#include "figures/records.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/quadmap.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The definitions whose placed copies are being worked on, innermost last.
thread_local std::vector<const TGroup*> expanding;

bool BeingExpanded(const TGroup* definition)
{
    return std::find(expanding.begin(), expanding.end(), definition) != expanding.end();
}

// Marks a definition as being expanded for as long as it lives.
class Expansion {
public:
    explicit Expansion(const TGroup* definition) { expanding.push_back(definition); }
    ~Expansion() { expanding.pop_back(); }
    Expansion(const Expansion&) = delete;
    Expansion& operator=(const Expansion&) = delete;
};

// While above 0, the inserts bounded lie in a copy bounded only for its
// box (an insert's bounds, its frame's box, its size): their own frames are
// read by no one and stay as they are, so that bounding an insert walks the
// levels below it once each rather than twice per level.
thread_local int framesUnread = 0;

class FramesUnread {
public:
    FramesUnread() { ++framesUnread; }
    ~FramesUnread() { --framesUnread; }
    FramesUnread(const FramesUnread&) = delete;
    FramesUnread& operator=(const FramesUnread&) = delete;
};

// Figures held in the placed copies that inserts keep for redrawing, and
// the most they may hold together: beyond it inserts place their
// definitions anew at every redraw instead of keeping more memory.
thread_local long keptFigures = 0;
constexpr long kKeptFiguresBudget = 250000;

// A copy of the definition placed by scale (fx, fy) and angle about the
// origin and the move (mx, my); made while the definition counts as being
// expanded. Its own box, its containers' boxes and its inserts' bounds are
// left to the callers that read them (InPlacedCopy): most only draw or ask
// the children.
std::unique_ptr<TGroup> PlacedCopy(const TGroup* definition, TGroup* blockDefs, double mx,
                                   double my, double fx, double fy, double angle)
{
    auto copy = std::make_unique<TGroup>(*definition);
    copy->SelectAllVertices(true);
    for (TZukei* child : copy->children)
        child->Transform(0.0, 0.0, mx, my, fx, fy, angle, 0, blockDefs);
    return copy;
}

// Runs work on a placed copy while the definition counts as being expanded.
template <class Work>
void WithPlacedCopy(const TGroup* definition, TGroup* blockDefs, double mx, double my, double fx,
                    double fy, double angle, Work&& work)
{
    Expansion guard(definition);
    work(*PlacedCopy(definition, blockDefs, mx, my, fx, fy, angle));
}

void MovePoint(double& x, double& y, double cx, double cy, double mx, double my, double fx,
               double fy, double angle)
{
    if (fx != 1.0 || fy != 1.0)
        ScalePointAbout(x, y, cx, cy, fx, fy);
    if (angle != 0.0)
        RotatePointRad(x, y, cx, cy, angle);
    TranslatePoint(x, y, mx, my);
}

// An insert's frame moved with its insertion point, when it has one.
void MoveFrame(FigureFrame& frame, double byX, double byY)
{
    if (!frame.Allocated())
        return;
    for (XY& corner : frame)
        TranslatePoint(corner.x, corner.y, byX, byY);
}

struct SnapListSizes {
    std::size_t points, lines, arcs, paths;
    bool operator==(const SnapListSizes&) const = default;
};

}  // namespace

bool InPlacedCopy()
{
    return !expanding.empty();
}

// ------------------------------------------------------------ construction

TBlock::TBlock()
{
    SetKind(ZukeiKind::Block);
}

TBlock::TBlock(const TBlock& source)
    : TLeafFigure(source),
      dx(source.dx),
      dy(source.dy),
      sx(source.sx),
      sy(source.sy),
      rad(source.rad),
      no(source.no),
      // The box comes with the copy, and so does what it was made from: a
      // copy put in the insert's place (the one an undo snapshot is given
      // before the document changes the insert) stands where the layer's
      // index filed the insert, as current as the insert's box was. In
      // another library the key names other definitions, so the box is
      // not current there.
      boundsKey_(source.boundsKey_),
      hasBox_(source.hasBox_)
{
    SetKind(ZukeiKind::Block);
    // The frame drawn around the insert comes with it, as its box does: a
    // copy (an undo snapshot's, a placed definition's insert) draws it
    // where the source does, not at the origin.
    if (source.frame.Allocated())
        std::copy(source.frame.begin(), source.frame.end(), frame.begin());
}

TBlock::~TBlock()
{
    DropKeptCopy();
}

void TBlock::DropKeptCopy()
{
    keptFigures -= keptCount_;
    keptCount_ = 0;
    keptCopy_.reset();
}

TGroup* TBlock::KeptCopy(const TGroup* definition, TGroup* blockDefs)
{
    const BoundsKey key = KeyOf(definition);
    if (keptCopy_ != nullptr && keptKey_ == key)
        return keptCopy_.get();
    DropKeptCopy();
    const int count = definition->GetCount();
    if (keptFigures + count > kKeptFiguresBudget)
        return nullptr;
    {
        Expansion guard(definition);
        keptCopy_ = PlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad);
    }
    keptKey_ = key;
    keptCount_ = count;
    keptFigures += count;
    return keptCopy_.get();
}

TZukei* TBlock::Clone() const
{
    return new TBlock(*this);
}

TGroup* TBlock::Definition(TGroup* blockDefs) const
{
    // Compared without sign, so that a negative number never reaches the
    // list.
    if (blockDefs == nullptr ||
        static_cast<std::uint32_t>(no) >= static_cast<std::uint32_t>(blockDefs->GetCount()))
        return nullptr;
    auto* definition = dynamic_cast<TGroup*>(blockDefs->GetChild(no));
    if (definition == nullptr || BeingExpanded(definition))
        return nullptr;
    return definition;
}

// ------------------------------------------------------------------ bounds

namespace {

TBlockStamp StampOf(const TGroup* definition)
{
    TBlockStamp stamp;
    stamp.definition = definition;
    stamp.revision = definition->Revision();
    stamp.count = definition->GetCount();
    stamp.selected = definition->selected;
    const double box[4] = {definition->left, definition->top, definition->width, definition->height};
    std::copy(box, box + 4, stamp.box);
    return stamp;
}

}  // namespace

bool SameBlockStamp(const TBlockStamp& a, const TBlockStamp& b)
{
    return a.definition == b.definition && a.revision == b.revision && a.count == b.count &&
           a.selected == b.selected && std::memcmp(a.box, b.box, sizeof a.box) == 0;
}

TBlock::BoundsKey TBlock::KeyOf(const TGroup* definition) const
{
    BoundsKey key;
    key.stamp = StampOf(definition);
    const double placement[5] = {dx, dy, sx, sy, rad};
    std::copy(placement, placement + 5, key.placement);
    return key;
}

TBlockStamp TBlock::StampAt(const TGroup* blockDefs, int no)
{
    if (blockDefs == nullptr || static_cast<std::uint32_t>(no) >= blockDefs->children.size())
        return {};
    const auto* definition = dynamic_cast<const TGroup*>(blockDefs->children[static_cast<std::size_t>(no)]);
    return definition == nullptr ? TBlockStamp{} : StampOf(definition);
}

bool TBlock::BoxMadeFrom(const TBlockStamp& stamp) const
{
    if (stamp.definition == nullptr)
        return false;
    BoundsKey key;
    key.stamp = stamp;
    const double placement[5] = {dx, dy, sx, sy, rad};
    std::copy(placement, placement + 5, key.placement);
    return boundsKey_ == key;
}

namespace {

// Whether a placed copy, bounded, has a box: a definition that places no
// figure has none, whatever box an empty container takes.
bool CopyHasBox(const TGroup& copy)
{
    return !copy.children.empty() && copy.HasBox();
}

}  // namespace

void TBlock::TakeBounds(const TGroup* definition, const TGroup& copy)
{
    boundsKey_ = KeyOf(definition);
    if (!CopyHasBox(copy)) {
        TakeNoBox();
        return;
    }
    hasBox_ = true;
    left = copy.left;
    top = copy.top;
    width = copy.width;
    height = copy.height;
}

void TBlock::TakeNoBox()
{
    hasBox_ = false;
    left = dx;
    top = dy;
    width = 0.0;
    height = 0.0;
}

bool TBlock::SurelyAway(const TGroup* definition, double x, double y, double tol) const
{
    if (!(boundsKey_ == KeyOf(definition)))
        return false;
    return x < left - tol || x > left + width + tol || y < top - tol || y > top + height + tol;
}

void TBlock::UpdateBounds(TGroup* blockDefs)
{
    // Without a library nothing tells what the insert draws.
    if (blockDefs == nullptr)
        return;
    const bool frameRead = framesUnread == 0;
    const TGroup* definition = Definition(blockDefs);
    if (definition == nullptr) {
        // No definition at its number, or the one being placed around it:
        // it draws nothing.
        TakeNoBox();
        if (frameRead)
            UpdateFrame(blockDefs);
        return;
    }
    WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad, [&](TGroup& copy) {
        const FramesUnread unread;
        copy.UpdateBounds(blockDefs);
        TakeBounds(definition, copy);
    });
    if (frameRead)
        UpdateFrame(blockDefs);
}

void TBlock::UpdateFrame(TGroup* blockDefs)
{
    if (blockDefs == nullptr)
        return;
    // An insert that draws nothing is framed at its insertion point.
    double x1 = dx, y1 = dy, x2 = dx, y2 = dy;
    if (const TGroup* definition = Definition(blockDefs)) {
        WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, 0.0, [&](TGroup& copy) {
            const FramesUnread unread;
            copy.UpdateBounds(blockDefs);
            if (!CopyHasBox(copy))
                return;
            x1 = copy.left, y1 = copy.top;
            x2 = copy.left + copy.width, y2 = copy.top + copy.height;
        });
    }
    const double xs[4] = {x1, x2, x2, x1};
    const double ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        frame[i].x = xs[i];
        frame[i].y = ys[i];
        RotatePointRad(frame[i].x, frame[i].y, dx, dy, rad);
    }
}

// ------------------------------------------------------------------ screen

void TBlock::Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    if (blockDefs == nullptr || canvas == nullptr)
        return;
    if (selected == 0) {
        DrawContents(canvas, blockDefs, trueWidth);
        return;
    }
    // Inside a placed copy only the selection frame reads the bounds.
    if (canvas->PreviewMode || !InPlacedCopy())
        UpdateBounds(blockDefs);
    if (!canvas->PreviewMode) {
        DrawContents(canvas, blockDefs, trueWidth);
        return;
    }
    SetFramePen(canvas, clGreen, 9);
    TAQuad quad;
    canvas->DrawOverlayBoxFrame(2, quad, left, top, width, height, 0.0);
    canvas->SetOverlayBrushRGB(clWhite);
    canvas->SetOverlayBrushStyle(0);
    DrawFrameHandles(canvas, quad, true);
}

bool TBlock::VisitPlacedCopy(TGroup* blockDefs, const std::function<void(const TGroup& copy)>& see) const
{
    const TGroup* definition = Definition(blockDefs);
    if (definition == nullptr)
        return false;
    WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad, [&](TGroup& copy) { see(copy); });
    return true;
}

void TBlock::DrawContents(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    TGroup* definition = Definition(blockDefs);
    if (definition == nullptr || canvas == nullptr)
        return;
    // An insert whose current bounds and frame lie wholly outside the view
    // has nothing to show (its figures would each find themselves
    // outside); it is still counted as used. The frame of a turned insert
    // reaches beyond the bounds, which hold the placed figures alone: an
    // insert whose bounds were older would draw it.
    const auto& view = canvas->Window;
    double fx1 = frame[0].x, fy1 = frame[0].y, fx2 = fx1, fy2 = fy1;
    for (const XY& corner : frame) {
        fx1 = std::min(fx1, corner.x), fy1 = std::min(fy1, corner.y);
        fx2 = std::max(fx2, corner.x), fy2 = std::max(fy2, corner.y);
    }
    const auto away = [&view](double x1, double y1, double x2, double y2) {
        return x1 > view.right || x2 < view.left || y1 > view.top || y2 < view.bottom;
    };
    const bool outside = boundsKey_ == KeyOf(definition) && away(left, top, left + width, top + height) &&
                         away(fx1, fy1, fx2, fy2);
    definition->SetUse(definition->GetUse() + 1);
    if (outside)
        return;
    if (TGroup* kept = KeptCopy(definition, blockDefs)) {
        Expansion guard(definition);
        kept->Draw(canvas, blockDefs, trueWidth);
    } else {
        WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad,
                       [&](TGroup& copy) { copy.Draw(canvas, blockDefs, trueWidth); });
    }
    if (!hasBox_)
        return;
    canvas->SetPenRGB(clGray);
    canvas->SetPenStyle(9);
    for (int i = 0; i < 4; ++i) {
        const XY& a = frame[i];
        const XY& b = frame[(i + 1) % 4];
        canvas->DrawLine(a.x, a.y, b.x, b.y);
    }
}

void TBlock::DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy,
                             double mx, double my, double fx, double fy, double angle,
                             bool trueWidth)
{
    const TGroup* definition = Definition(blockDefs);
    if (definition == nullptr || canvas == nullptr)
        return;
    double px = dx, py = dy;
    MovePoint(px, py, cx, cy, mx, my, fx, fy, angle);
    WithPlacedCopy(definition, blockDefs, px, py, sx * fx, sy * fy, rad + angle, [&](TGroup& copy) {
        if (selected == 0 || !canvas->PreviewMode) {
            copy.Draw(canvas, blockDefs, trueWidth);
            return;
        }
        {
            const FramesUnread unread;
            copy.UpdateBounds(blockDefs);
        }
        // A copy that draws nothing is framed where the insertion point goes.
        const bool boxed = CopyHasBox(copy);
        SetFramePen(canvas, clRed, 1);
        TAQuad quad;
        canvas->DrawOverlayBoxFrame(2, quad, boxed ? copy.left : px, boxed ? copy.top : py,
                                    boxed ? copy.width : 0.0, boxed ? copy.height : 0.0, 0.0);
        for (TZukei* child : copy.children) {
            child->SetSelected(true);
            child->Draw(canvas, blockDefs, trueWidth);
        }
        canvas->SetOverlayBrushRGB(clWhite);
        canvas->SetOverlayBrushStyle(0);
        DrawFrameHandles(canvas, quad, true);
    });
}

void TBlock::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    if (blockDefs == nullptr || canvas == nullptr)
        return;
    // By the definitions' own numbers, drawn in place.
    for (TZukei* child : blockDefs->children) {
        auto* definition = dynamic_cast<TGroup*>(child);
        if (definition == nullptr || definition->GetNo() != no || BeingExpanded(definition))
            continue;
        Expansion guard(definition);
        definition->DrawChildrenTransformed(canvas, blockDefs, 0.0, 0.0, dx, dy, sx, sy, rad,
                                            false);
    }
}

// ---------------------------------------------------------------- printing

void TBlock::Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option)
{
    if (const TGroup* definition = Definition(blockDefs))
        WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad,
                       [&](TGroup& copy) { copy.PrintChildren(canvas, blockDefs, option); });
}

void TBlock::PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double mx, double my, double fx,
                         double fy, double angle, int option)
{
    if (const TGroup* definition = Definition(blockDefs))
        WithPlacedCopy(definition, blockDefs, dx + mx, dy + my, sx * fx, sy * fy, rad + angle,
                       [&](TGroup& copy) { copy.Print(canvas, blockDefs, option); });
}

void TBlock::DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option)
{
    if (const TGroup* definition = Definition(blockDefs))
        WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad, [&](TGroup& copy) {
            copy.DrawChildrenToMetafile(canvas, blockDefs, option);
        });
}

void TBlock::DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double mx, double my,
                                  double fx, double fy, double angle, int option)
{
    if (const TGroup* definition = Definition(blockDefs))
        WithPlacedCopy(definition, blockDefs, dx + mx, dy + my, sx * fx, sy * fy, rad + angle,
                       [&](TGroup& copy) { copy.DrawToMetafile(canvas, blockDefs, option); });
}

// --------------------------------------------------------------- selection

int TBlock::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                 TGroup* blockDefs)
{
    return SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
}

int TBlock::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool,
                         TGroup* blockDefs)
{
    if (blockDefs == nullptr)
        return 0;
    const TGroup* definition = Definition(blockDefs);
    if (definition != nullptr && !(boundsKey_ == KeyOf(definition)))
        WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad, [&](TGroup& copy) {
            const FramesUnread unread;
            copy.UpdateBounds(blockDefs);
            TakeBounds(definition, copy);
        });
    const TALine corners = MakeTALine(left, top, left + width, top + height);
    if (LineEndInBox(corners, MakeTABox(x1, y1, x2, y2))) {
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return SelectionCount(sel);
}

TZukei* TBlock::HitTest(double x, double y, double tol, bool asUnit, int mode, bool markVertices,
                        TGroup* blockDefs)
{
    const TGroup* definition = Definition(blockDefs);
    if (definition == nullptr || SurelyAway(definition, x, y, tol))
        return nullptr;
    TZukei* hit = nullptr;
    // An insert inside another's placed copy answers for itself only: its
    // bounds are the copy's, read by no one.
    const bool ownBounds = !InPlacedCopy();
    WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad, [&](TGroup& copy) {
        if (ownBounds) {
            const FramesUnread unread;
            copy.UpdateBounds(blockDefs);
            TakeBounds(definition, copy);
        }
        if (copy.HitTest(x, y, tol, asUnit, mode, markVertices, blockDefs) != nullptr)
            hit = this;
    });
    return hit;
}

TZukei* TBlock::CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs,
                                   TList* fourth, TList* paths, double x, double y, double tol,
                                   TGroup* blockDefs)
{
    const TGroup* definition = Definition(blockDefs);
    if (definition == nullptr || SurelyAway(definition, x, y, tol))
        return nullptr;
    const auto sizes = [&] {
        return SnapListSizes{points ? points->size() : 0, lines ? lines->size() : 0,
                             arcs ? arcs->size() : 0, paths ? paths->size() : 0};
    };
    const SnapListSizes before = sizes();
    WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad, [&](TGroup& copy) {
        copy.CollectSnapTargets(points, lines, arcs, fourth, paths, x, y, tol, blockDefs);
    });
    // The copy is gone, and a container reports only its last child: the
    // insert answers for whatever its contents added.
    return sizes() != before ? this : nullptr;
}

TZukei* TBlock::HitVertex(double, double, double, bool, TGroup*)
{
    return nullptr;
}

// ------------------------------------------------------------------- edits

void TBlock::Transform(double cx, double cy, double mx, double my, double fx, double fy,
                       double angle, int, TGroup*)
{
    WillChange();
    if (fx != 1.0 || fy != 1.0) {
        ScalePointAbout(dx, dy, cx, cy, fx, fy);
        sx *= fx;
        sy *= fy;
    }
    if (angle != 0.0) {
        RotatePointRad(dx, dy, cx, cy, angle);
        rad += angle;
    }
    TranslatePoint(dx, dy, mx, my);
    // The frame goes with the insert, so that one placed inside another's
    // definition is framed where it is drawn (it is not bounded again).
    if (frame.Allocated()) {
        for (XY& corner : frame) {
            if (fx != 1.0 || fy != 1.0)
                ScalePointAbout(corner.x, corner.y, cx, cy, fx, fy);
            if (angle != 0.0)
                RotatePointRad(corner.x, corner.y, cx, cy, angle);
            TranslatePoint(corner.x, corner.y, mx, my);
        }
    }
}


void TBlock::Deform(const double src[8], const double dst[8])
{
    WillChange();
    if (src == nullptr || dst == nullptr)
        return;
    double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0;
    QuadEdgeParams(dx, dy, src[0], src[1], src[2], src[3], src[4], src[5], src[6], src[7], t1, t2,
                   t3, t4);
    double x = dx, y = dy;
    if (PointFromQuadEdgeParams(t1, t2, t3, t4, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5],
                                dst[6], dst[7], x, y)) {
        const double fromX = dx, fromY = dy;
        dx = x;
        dy = y;
        MoveFrame(frame, dx - fromX, dy - fromY);
    }
}

void TBlock::Mirror(const TALine* axis, TGroup*)
{
    WillChange();
    if (axis == nullptr)
        return;
    double x = 0.0, y = 0.0;
    MirrorPoint(*axis, x, y, dx, dy);
    const double fromX = dx, fromY = dy;
    dx = x;
    dy = y;
    MoveFrame(frame, dx - fromX, dy - fromY);
}

void TBlock::PasteBlocks(TGroup* targetBlockDefs, TList* sourceDefs)
{
    WillChange();
    if (targetBlockDefs == nullptr || sourceDefs == nullptr ||
        static_cast<std::uint32_t>(no) >= sourceDefs->size())
        return;
    auto* source = dynamic_cast<TGroup*>((*sourceDefs)[static_cast<std::size_t>(no)]);
    if (source == nullptr)
        return;
    if (source->GetUse() != kBlockNotYetPasted) {
        // Copied earlier in this paste: its use holds the new position.
        no = source->GetUse();
        return;
    }
    auto* copy = static_cast<TGroup*>(source->Clone());
    targetBlockDefs->AddChild(copy);
    no = targetBlockDefs->GetCount() - 1;
    source->SetUse(no);
    copy->SetUse(no);
    // The inserts inside the definition name the source's definitions too:
    // they come over the same way (the mark set above ends a definition
    // that holds itself).
    copy->PasteBlocks(targetBlockDefs, sourceDefs);
}

void TBlock::SelectAllVertices(bool) {}

// ------------------------------------------------------------------- record

void TBlock::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    if (KeyIsAnyCase(key, "dx"))
        dx = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "dy"))
        dy = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "sx"))
        sx = ReadReal(value, 1.0);
    else if (KeyIsAnyCase(key, "sy"))
        sy = ReadReal(value, 1.0);
    else if (KeyIsAnyCase(key, "rad"))
        rad = ReadReal(value, 0.0);
    else if (KeyIsAnyCase(key, "no"))
        no = ReadInt(value, -1);
    // Bounds follow when the container is finished: they need the library.
    TZukei::ReadProperty(key, value);
}

void TBlock::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    WriteTagLine(out, indent, "block");
    WriteRealKey(out, indent, "dx", dx);
    WriteRealKey(out, indent, "dy", dy);
    WriteRealKey(out, indent, "sx", sx);
    WriteRealKey(out, indent, "sy", sy);
    WriteRealKey(out, indent, "rad", rad);
    WriteUnsignedKey(out, indent, "no", no);
    WriteCommon(out, indent);
}

// ------------------------------------------------------ operations of TBlock

void TBlock::Reserved57() {}

double TBlock::GetDx() const { return dx; }
double TBlock::GetDy() const { return dy; }
double TBlock::GetScaleX() const { return sx; }
double TBlock::GetScaleY() const { return sy; }
double TBlock::GetAngle() const { return rad; }
int TBlock::GetBlockNo() const { return no; }

void TBlock::SetDx(double value) { WillChange(); dx = value; }
void TBlock::SetDy(double value) { WillChange(); dy = value; }
void TBlock::SetScaleX(double value) { WillChange(); sx = value; }
void TBlock::SetScaleY(double value) { WillChange(); sy = value; }
void TBlock::SetAngle(double value) { WillChange(); rad = value; }
void TBlock::SetBlockNo(int value) { WillChange(); no = value; }

void TBlock::GetSize(double* w, double* h, TGroup* blockDefs)
{
    if (blockDefs == nullptr)
        return;
    if (const TGroup* definition = Definition(blockDefs)) {
        WithPlacedCopy(definition, blockDefs, 0.0, 0.0, sx, sy, 0.0, [&](TGroup& copy) {
            const FramesUnread unread;
            copy.UpdateBounds(blockDefs);
            const bool flat = !CopyHasBox(copy) || copy.width <= 0.0 || copy.height <= 0.0;
            if (w != nullptr)
                *w = flat ? 0.0 : copy.width;
            if (h != nullptr)
                *h = flat ? 0.0 : copy.height;
        });
    }
    UpdateBounds(blockDefs);
}

void TBlock::SetSize(double w, double h, TGroup* blockDefs)
{
    WillChange();
    if (blockDefs == nullptr)
        return;
    if (const TGroup* definition = Definition(blockDefs)) {
        double naturalW = 0.0, naturalH = 0.0;
        WithPlacedCopy(definition, blockDefs, 0.0, 0.0, 1.0, 1.0, 0.0, [&](TGroup& copy) {
            const FramesUnread unread;
            copy.UpdateBounds(blockDefs);
            if (!CopyHasBox(copy))
                return;
            naturalW = copy.width;
            naturalH = copy.height;
        });
        // Every size asked for is taken, the definition's own too: an
        // insert set to twice its size and then back to its own must come
        // back to scale 1.
        if (naturalW > 0.0)
            sx = w / naturalW;
        if (naturalH > 0.0)
            sy = h / naturalH;
    }
    UpdateBounds(blockDefs);
}

TGroup* TBlock::ExpandToGroup(TGroup* blockDefs)
{
    const TGroup* definition = Definition(blockDefs);
    if (definition == nullptr)
        return nullptr;
    TGroup* result = nullptr;
    // The figures put in the insert's place are the drawing's own: the
    // inserts among them take their frames, as the drawing's inserts do.
    WithPlacedCopy(definition, blockDefs, dx, dy, sx, sy, rad,
                   [&](TGroup& copy) {
                       copy.UpdateBounds(blockDefs);
                       result = new TGroup(copy);
                   });
    return result;
}
