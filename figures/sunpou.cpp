/*
 * Implements a dimension: a measured line, a text stating its length, and offsets that place the
 * extension lines and the dimension line. The measured line is the source of the rest:
 * UpdateBounds derives from it the number, the construction points, the place of the text and the
 * box, so edits change the line, the offsets or the factor and then call it. Screen, printer and
 * metafile output all go through DrawParts, which builds the visible lines for the moment and
 * hands them and the text to a callback. Selecting, picking and snapping work on the two owned
 * parts instead, and report the dimension itself.
 */
#include "figures/sunpou.h"

#include "figures/group.h"
#include "figures/moji.h"
#include "figures/records.h"
#include "figures/sen.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/records.h"
#include "geometry/textbox.h"
#include "platform/numtext.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace {

// The angles a1 and a2 are held in degrees, while the rotation helpers take radians.
constexpr double kDegToRad = std::numbers::pi / 180.0;

// The picture used when the dimension's own format is empty.
constexpr const char* kPlainFormat = "#,##0.";

// The size of the whole list, with whatever it held before the call; 0 without a list.
int CountOf(const TList* sel)
{
    return sel == nullptr ? 0 : static_cast<int>(sel->size());
}

// A temporary line of a dimension's drawing takes the dimension's
// attributes and has every vertex flag set, so that a transformed preview
// moves it whole.
void PreparePart(TSen& part, const TZukei* owner)
{
    part.CopyAttributes(owner);
    part.SelectAllVertices(true);
}

// The text's style code is written as its unsigned 32-bit pattern, so a
// value from 2^31 up to 2^32 is the negative code it came from; the setter
// truncates and clamps the rest.
double StyleCodeValue(std::string_view text)
{
    double v = ReadReal(text, 3.0);
    // 4294967293 becomes -3, while 5 passes through unchanged. Truncating first drops a fraction
    // before the pattern is shifted down.
    if (v >= 2147483648.0 && v < 4294967296.0)
        v = std::trunc(v) - 4294967296.0;
    return v;
}

// Takes the mark but neither position nor vertex flag, because the receiving end lies on the
// dimension line and not on the measured one.
void CopyEndMark(XY& to, const XY& from)
{
    to.markKind = from.markKind;
    to.markAngle = from.markAngle;
    to.markSize = from.markSize;
}

}  // namespace

// ---------------------------------------------------------- SunpouLineData

SunpouLineData::SunpouLineData()
{
    Recompute();
}

SunpouLineData::SunpouLineData(const XY& p0, const XY& p4, double o1, double o2, double o3,
                               double a1, double a2)
    : o1(o1), o2(o2), o3(o3), a1(a1), a2(a2)
{
    points[0] = p0;
    points[4] = p4;
    Recompute();
}

// Like SetPoint2, leaves the derived points untouched, so both ends can be set before a single
// Recompute.
void SunpouLineData::SetPoint1(const XY& p)
{
    points[0] = p;
}

void SunpouLineData::SetPoint2(const XY& p)
{
    points[4] = p;
}

// Points 0 and 4 are the measured ends; 1 to 3 are derived from the start and 5 to 7 from the end,
// at the distances o1, o2, o3. Because the line's own direction is added to a1 and a2, the
// construction turns with the line.
void SunpouLineData::Recompute()
{
    const double x0 = points[0].x;
    const double y0 = points[0].y;
    const double x4 = points[4].x;
    const double y4 = points[4].y;
    const double theta = VectorAngleRad(x0, y0, x4, y4);
    const double offsets[3] = {o1, o2, o3};
    const double turn1 = a1 * kDegToRad + theta;
    const double turn2 = a2 * kDegToRad + theta;
    for (int i = 0; i < 3; ++i) {
        XY& fromStart = points[1 + i];
        // The point is first laid at its distance along the x axis and then turned about its end.
        // For a line from (0,0) to (100,0) with o2 = 20 and both angles 90, point 2 lies 20 units
        // from the start and point 6 20 units from the end, both at right angles to the line.
        fromStart.x = x0 + offsets[i];
        fromStart.y = y0;
        RotatePointRad(fromStart.x, fromStart.y, x0, y0, turn1);
        XY& fromEnd = points[5 + i];
        fromEnd.x = x4 + offsets[i];
        fromEnd.y = y4;
        RotatePointRad(fromEnd.x, fromEnd.y, x4, y4, turn2);
    }
}

// ----------------------------------------------------------------- TSunpou

TSunpou::TSunpou() : line(new TSen()), textFigure(new TMoji())
{
    SetKind(ZukeiKind::Dimension);
    SetFixedText("#,##0.0");
    sc = 1.0;
    // SetFixedText above has already formatted a text, but before sc was set; this formats it
    // again with the final factor and places it.
    UpdateBounds(nullptr);
}

// Both parts are cloned because each dimension deletes its own in the destructor; sharing them
// would delete them twice.
TSunpou::TSunpou(const TSunpou& source)
    : TLeafFigure(source),
      line(static_cast<TSen*>(source.line->Clone())),
      textFigure(static_cast<TMoji*>(source.textFigure->Clone()))
{
    SetKind(ZukeiKind::Dimension);
    SetFixedText(source.numberFormat);
    sc = source.sc;
    lineData = source.lineData;
    // Has to come last: text, points and box depend on the format, the factor and the offsets
    // copied above.
    UpdateBounds(nullptr);
}

TSunpou::~TSunpou()
{
    delete line;
    delete textFigure;
}

TZukei* TSunpou::Clone() const
{
    return new TSunpou(*this);
}

// An empty format is stored as it is and replaced only while formatting, so a record written later
// still shows it as empty.
void TSunpou::SetFixedText(const AnsiString& format)
{
    WillChange();
    numberFormat = format;
    FormatText();
}

void TSunpou::FormatText()
{
    // The stated value is the drawn length times sc: a line of 50 with sc = 2 and the format
    // "#,##0.0" reads 100.0.
    const double value = line->GetLength() * sc;
    textFigure->SetText(FormatFloat(numberFormat.empty() ? AnsiString(kPlainFormat) : numberFormat, value));
}

// The steps build on one another: the text must be current before its width is measured, and the
// points before the text is placed on them. Every change to the line, the offsets, the factor or
// the text's size has to end here.
void TSunpou::UpdateBounds(TGroup* blockDefs)
{
    line->UpdateBounds(blockDefs);
    FormatText();
    lineData.SetPoint1(line->ends[0]);
    lineData.SetPoint2(line->ends[1]);
    lineData.Recompute();

    // The text stands on the dimension line, centred on its middle and
    // turned like the measured line.
    const double a = line->GetAngle();
    const double charHeight = textFigure->GetCharHeight();
    // TextWidth takes the angle in radians, whereas TextBoxQuadDeg below takes the same angle in
    // degrees.
    const double w = TextWidth(textFigure->GetText(), textFigure->GetCharWidth(), charHeight,
                               textFigure->GetSpacing(), a * kDegToRad);
    const XY& p2 = lineData.points[2];
    const XY& p6 = lineData.points[6];
    TAQuad box;
    // The reference point is the middle of the dimension line: points 2 and 6 at (0,20) and
    // (100,20) give (50,20).
    TextBoxQuadDeg(3, box, (p2.x + p6.x) / 2.0, (p2.y + p6.y) / 2.0, w, charHeight, a, 0.0, 0.0);
    textFigure->SetX1(box.x1);
    textFigure->SetY1(box.y1);
    textFigure->SetAngle(a);
    // Settles the text's own box, which is read just below, so it has to follow the new position
    // and angle.
    textFigure->UpdateBounds(blockDefs);

    // The dimension's own box covers what it draws: the extension lines,
    // the dimension line and the text. Without it a container holding a
    // dimension would take in the origin.
    double x1 = textFigure->left;
    double y1 = textFigure->top;
    double x2 = textFigure->left + textFigure->width;
    double y2 = textFigure->top + textFigure->height;
    // Points 0 and 4 are left out because the measured line itself is not drawn.
    for (int i : {1, 2, 3, 5, 6, 7}) {
        const XY& p = lineData.points[i];
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    left = x1;
    top = y1;
    width = x2 - x1;
    height = y2 - y1;
}

// The one place that decides what a dimension looks like. The lines live on the stack and are gone
// when this returns, so the callback must not keep a pointer to them. The points are used as they
// stand, which relies on an earlier UpdateBounds.
template <class DrawPart>
void TSunpou::DrawParts(DrawPart draw)
{
    const XY* p = lineData.points;

    // An extension line runs from distance o1 to o3, and the dimension line crosses at o2. With 1,
    // 20 and 21 it starts 1 unit off the measured point and reaches 1 unit past the dimension
    // line.
    TSen extension1(p[1].x, p[1].y, p[3].x, p[3].y);
    PreparePart(extension1, this);
    draw(static_cast<TZukei&>(extension1));

    TSen extension2(p[5].x, p[5].y, p[7].x, p[7].y);
    PreparePart(extension2, this);
    draw(static_cast<TZukei&>(extension2));

    TSen dimensionLine(p[2].x, p[2].y, p[6].x, p[6].y);
    PreparePart(dimensionLine, this);
    // The end marks are kept on the measured line, which is not drawn, so they are carried over to
    // the line that is.
    CopyEndMark(dimensionLine.ends[0], line->ends[0]);
    CopyEndMark(dimensionLine.ends[1], line->ends[1]);
    draw(static_cast<TZukei&>(dimensionLine));

    // The text keeps the attributes it is drawn with.
    textFigure->CopyAttributes(this);
    draw(static_cast<TZukei&>(*textFigure));
}

void TSunpou::VisitDrawnParts(const std::function<void(const TZukei&)>& see) const
{
    // Building the parts gives the text the dimension's attributes again,
    // as every drawing does: nothing the dimension holds changes.
    const_cast<TSunpou*>(this)->DrawParts([&](TZukei& part) { see(part); });
}

void TSunpou::Draw(TDCanvas2d* canvas, TGroup* blockDefs, bool trueWidth)
{
    if (canvas == nullptr)
        return;
    // The parts take the dimension's selected byte with its attributes: on
    // the selection's marks each drawn line and the text show their own
    // selected look, as the members of a selected group do, and the
    // rendered picture stays what it is unselected.
    DrawParts([&](TZukei& part) { part.Draw(canvas, blockDefs, trueWidth); });
    // The handles come after the parts, so they lie on top. They stand at the measured points, the
    // places an edit moves, and not at the ends of the dimension line.
    if (selected != 0 && canvas->PreviewMode) {
        const XY handleEnds[2] = {line->ends[0], line->ends[1]};
        DrawVertexHandles(canvas, handleEnds);
    }
}

void TSunpou::DrawTransformed(TDCanvas2d* canvas, TGroup* blockDefs, double cx, double cy,
                              double dx, double dy, double sx, double sy, double angle,
                              bool trueWidth)
{
    if (canvas == nullptr)
        return;
    // For a selected dimension the preview consists of the two handles only, and the parts are not
    // drawn.
    if (selected != 0 && canvas->PreviewMode) {
        XY moved[2] = {line->ends[0], line->ends[1]};
        for (XY& e : moved) {
            // An end without its flag keeps its place but still gets a handle, so a preview with
            // one flagged end shows that end moving away from the other.
            if (e.selected == 0)
                continue;
            ScalePointAbout(e.x, e.y, cx, cy, sx, sy);
            if (angle != 0.0)
                RotatePointRad(e.x, e.y, cx, cy, angle);
            TranslatePoint(e.x, e.y, dx, dy);
        }
        DrawVertexHandles(canvas, moved);
        return;
    }
    // Here the placement is handed to each part, and the dimension's own points stay unchanged.
    DrawParts([&](TZukei& part) {
        part.DrawTransformed(canvas, blockDefs, cx, cy, dx, dy, sx, sy, angle, trueWidth);
    });
}

void TSunpou::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    if (canvas == nullptr)
        return;
    // Calls Draw of the parts with true widths off; unlike Draw of the dimension, it adds no
    // handles.
    DrawParts([&](TZukei& part) { part.Draw(canvas, blockDefs, false); });
}

void TSunpou::Print(TDPrnCanvas2d* canvas, TGroup* blockDefs, int option)
{
    if (canvas == nullptr)
        return;
    DrawParts([&](TZukei& part) { part.Print(canvas, blockDefs, option); });
}

// Each part receives the same placement and applies it itself, so lines and text stay together.
void TSunpou::PrintPlaced(TDPrnCanvas2d* canvas, TGroup* blockDefs, double dx, double dy,
                          double sx, double sy, double angle, int option)
{
    if (canvas == nullptr)
        return;
    DrawParts([&](TZukei& part) {
        part.PrintPlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
    });
}

void TSunpou::DrawToMetafile(TDMetaCanvas2d* canvas, TGroup* blockDefs, int option)
{
    if (canvas == nullptr)
        return;
    DrawParts([&](TZukei& part) { part.DrawToMetafile(canvas, blockDefs, option); });
}

void TSunpou::DrawToMetafilePlaced(TDMetaCanvas2d* canvas, TGroup* blockDefs, double dx,
                                   double dy, double sx, double sy, double angle, int option)
{
    if (canvas == nullptr)
        return;
    DrawParts([&](TZukei& part) {
        part.DrawToMetafilePlaced(canvas, blockDefs, dx, dy, sx, sy, angle, option);
    });
}

void TSunpou::DrawVertexHandles(TDCanvas2d* canvas, const XY handleEnds[2])
{
    // The marks of the measured points are those of a line's ends.
    line->DrawVertexHandles(canvas, handleEnds);
}

// -------------------------------------------------------- selecting, picking

int TSunpou::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                  TGroup*)
{
    // Each end is flagged on its own, and one is enough to select the dimension. A rectangle
    // around the second end alone gives the flags 0 and 1. When neither lies inside, both flags
    // are cleared but the selected byte keeps its value.
    const TABox box = MakeTABox(x1, y1, x2, y2);
    bool any = false;
    for (XY& e : line->ends) {
        e.selected = PointInBox(MakeTAPoint(e.x, e.y), box) ? 1 : 0;
        any = any || e.selected != 0;
    }
    if (any) {
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    return CountOf(sel);
}

int TSunpou::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool,
                          TGroup*)
{
    XY* ends = line->ends;
    ends[0].selected = 0;
    ends[1].selected = 0;
    const TALine measured = MakeTALine(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    // The flags were cleared above and are set only together, so after this call the two ends
    // agree, unlike after SelectVerticesInRect.
    if (LineEndsInBox(measured, MakeTABox(x1, y1, x2, y2)) == 3) {
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
        ends[0].selected = 1;
        ends[1].selected = 1;
    }
    return CountOf(sel);
}

// The line asked is the measured one, between points 0 and 4, not the drawn dimension line.
TZukei* TSunpou::HitTest(double x, double y, double tol, bool asUnit, int mode,
                         bool markVertices, TGroup* blockDefs)
{
    // Both parts are asked, so that each sets its own vertex flags.
    const bool onLine = line->HitTest(x, y, tol, asUnit, mode, markVertices, blockDefs) != nullptr;
    const bool onText =
        textFigure->HitTest(x, y, tol, asUnit, mode, markVertices, blockDefs) != nullptr;
    // Reports the dimension and not the part that was hit, so the caller does not get hold of an
    // inner figure.
    return onLine || onText ? this : nullptr;
}

double TSunpou::PickDistance(double x, double y) const
{
    return std::min(line->PickDistance(x, y), textFigure->PickDistance(x, y));
}

TZukei* TSunpou::CollectSnapTargets(TPointList* points, TLineList* lines, TArcList* arcs,
                                    TList* fourth, TList* paths, double x, double y, double tol,
                                    TGroup* blockDefs)
{
    const bool fromLine = line->CollectSnapTargets(points, lines, arcs, fourth, paths, x, y, tol,
                                                   blockDefs) != nullptr;
    const bool fromText = textFigure->CollectSnapTargets(points, lines, arcs, fourth, paths, x, y,
                                                         tol, blockDefs) != nullptr;
    // Both results are computed before they are joined; writing the calls into this expression
    // would skip the text's targets whenever the line had offered some.
    return fromLine || fromText ? this : nullptr;
}

// Line and text are both asked even when the first already answers, as in HitTest.
TZukei* TSunpou::HitVertex(double x, double y, double tol, bool asUnit, TGroup* blockDefs)
{
    const bool onLine = line->HitVertex(x, y, tol, asUnit, blockDefs) != nullptr;
    const bool onText = textFigure->HitVertex(x, y, tol, asUnit, blockDefs) != nullptr;
    return onLine || onText ? this : nullptr;
}

void TSunpou::SelectAllVertices(bool on)
{
    line->SelectAllVertices(on);
    textFigure->SelectAllVertices(on);
}

// ------------------------------------------------------------------ editing

void TSunpou::Transform(double cx, double cy, double dx, double dy, double sx, double sy,
                        double angle, int option, TGroup* blockDefs)
{
    WillChange();
    // For a line of 100 with sx = sy = 2 the drawn length becomes 200. If the option carries the
    // scale-change bit, sc falls from 1 to 0.5 and the text still reads 100; otherwise it reads
    // 200.
    line->Transform(cx, cy, dx, dy, sx, sy, angle, option, blockDefs);
    // The offsets are plain distances without x and y parts, so one factor, sx, is applied to
    // them: 20 becomes 40 at sx = 2.
    lineData.o1 *= sx;
    lineData.o2 *= sx;
    lineData.o3 *= sx;
    // A new scale of the drawing changes its units, not the length this
    // dimension states.
    if ((option & kScaleChangeTransform) != 0 && sx != 0.0)
        sc /= sx;
    UpdateBounds(nullptr);
}

// Changes only the factor, not the line or its offsets; the text is formatted again with it. A
// ratio of 0 would divide by zero, so it leaves the dimension untouched.
void TSunpou::FollowScaleChange(double ratio)
{
    if (ratio == 0.0)
        return;
    WillChange();
    sc /= ratio;
    UpdateBounds(nullptr);
}

// Walks the container and its nested groups, and returns whether a dimension was found at any
// depth.
bool FollowScaleChangeBelow(TGroup& container, double ratio)
{
    bool met = false;
    for (TZukei* child : container.children) {
        if (child->GetKind() == ZukeiKind::Dimension) {
            // The kind code alone does not prove the class, so the cast is tested before use.
            if (auto* dimension = dynamic_cast<TSunpou*>(child)) {
                dimension->FollowScaleChange(ratio);
                met = true;
            }
        } else if (child->GetKind() == ZukeiKind::Group) {
            // The recursive call stands to the left of the "or" so that it runs for every group;
            // the other way round, groups after the first find would be skipped.
            if (auto* group = dynamic_cast<TGroup*>(child))
                met = FollowScaleChangeBelow(*group, ratio) || met;
        }
    }
    // Only containers with a dimension somewhere below are touched. Nested groups have finished by
    // now, so the bounds taken here already include their new boxes.
    if (met) {
        container.ChildrenChanged();
        container.MarkEdited();
        container.TakeBoundsOfChildren();
    }
    return met;
}

// Only the measured line is deformed. The offsets and angles stay, so the dimension line keeps its
// distance from it.
void TSunpou::Deform(const double src[8], const double dst[8])
{
    WillChange();
    line->Deform(src, dst);
    UpdateBounds(nullptr);
}

// The offsets and angles are kept here too, and UpdateBounds applies them to the line's new
// direction.
void TSunpou::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    line->Mirror(axis, blockDefs);
    UpdateBounds(nullptr);
}

// ------------------------------------------------------------------- parts

void TSunpou::Reserved57() {}

// The dimension still owns what it returns here. A caller that changes the line has to run
// UpdateBounds afterwards, or text and points keep describing the old one.
TSen* TSunpou::GetLine() const
{
    return line;
}

TMoji* TSunpou::GetTextFigure() const
{
    return textFigure;
}

void TSunpou::SetLine(TSen* newLine)
{
    WillChange();
    // Null keeps the present line, because the other methods read through this pointer without
    // testing it.
    if (newLine != nullptr)
        line = newLine;
}

void TSunpou::SetTextFigure(TMoji* newText)
{
    WillChange();
    if (newText != nullptr)
        textFigure = newText;
}

// ------------------------------------------------------------------ record

void TSunpou::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    const XY& e1 = line->ends[0];
    const XY& e2 = line->ends[1];
    const TMoji& t = *textFigure;
    WriteTagLine(out, indent, "measure");
    WriteRealKey(out, indent, "lx1", e1.x);
    WriteRealKey(out, indent, "ly1", e1.y);
    WriteRealKey(out, indent, "lx2", e2.x);
    WriteRealKey(out, indent, "ly2", e2.y);
    WriteSignedKey(out, indent, "lid1", e1.markKind);
    WriteSignedKey(out, indent, "lid2", e2.markKind);
    WriteRealKey(out, indent, "lia1", e1.markAngle);
    WriteRealKey(out, indent, "lia2", e2.markAngle);
    WriteRealKey(out, indent, "lis1", e1.markSize);
    WriteRealKey(out, indent, "lis2", e2.markSize);
    // Position, angle and string of the text are written although UpdateBounds derives them, so
    // the record shows the text as it stands.
    WriteRealKey(out, indent, "tx1", t.GetX1());
    WriteRealKey(out, indent, "ty1", t.GetY1());
    WriteRealKey(out, indent, "tx2", t.GetX2());
    WriteRealKey(out, indent, "ty2", t.GetY2());
    // A negative style code leaves as its unsigned pattern, -3 as 4294967293; StyleCodeValue turns
    // it back.
    WriteUnsignedKey(out, indent, "tno", t.GetStyleCode());
    WriteRealKey(out, indent, "twd", t.GetCharWidth());
    WriteRealKey(out, indent, "tht", t.GetCharHeight());
    WriteRealKey(out, indent, "tds", t.GetSpacing());
    WriteRealKey(out, indent, "taa", t.GetAngle());
    WriteKeyLine(out, indent, "tfont", t.GetFontName());
    WriteRealKey(out, indent, "tcr", t.GetCr());
    WriteKeyLine(out, indent, "tstring", t.GetText());
    WriteFlagKey(out, indent, "toflg", t.frameFlag);
    WriteFlagKey(out, indent, "tfflg", t.fillFlag);
    WriteKeyLine(out, indent, "tattt", numberFormat);
    // Only the offsets and angles are written; the derived points are computed again on reading.
    WriteRealKey(out, indent, "o1", lineData.o1);
    WriteRealKey(out, indent, "o2", lineData.o2);
    WriteRealKey(out, indent, "o3", lineData.o3);
    WriteRealKey(out, indent, "a1", lineData.a1);
    WriteRealKey(out, indent, "a2", lineData.a2);
    WriteRealKey(out, indent, "sc", sc);
    WriteCommon(out, indent);
}

void TSunpou::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    XY* ends = line->ends;
    TMoji& t = *textFigure;
    // Letter case counts for the keys except tfflg, toflg and tattt. Many values have a fallback
    // of their own, such as 1, 20 and 21 for the offsets, so a value that cannot be read does not
    // simply become 0.
    if (KeyIs(key, "lx1"))
        ends[0].x = ReadExpression(value);
    else if (KeyIs(key, "ly1"))
        ends[0].y = ReadExpression(value);
    else if (KeyIs(key, "lx2"))
        ends[1].x = ReadExpression(value);
    else if (KeyIs(key, "ly2"))
        ends[1].y = ReadExpression(value);
    else if (KeyIs(key, "lid1"))
        ends[0].markKind = ReadTruncated(value, 0.0);
    else if (KeyIs(key, "lid2"))
        ends[1].markKind = ReadTruncated(value, 0.0);
    else if (KeyIs(key, "lia1"))
        ends[0].markAngle = ReadExpression(value);
    else if (KeyIs(key, "lia2"))
        ends[1].markAngle = ReadExpression(value);
    else if (KeyIs(key, "lis1"))
        ends[0].markSize = ReadExpression(value);
    else if (KeyIs(key, "lis2"))
        ends[1].markSize = ReadExpression(value);
    else if (KeyIs(key, "tx1"))
        t.startPoint.x = ReadReal(value, 0.0);
    else if (KeyIs(key, "ty1"))
        t.startPoint.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "tx2"))
        t.endPoint.x = ReadReal(value, 3.0);
    else if (KeyIs(key, "ty2"))
        t.endPoint.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "tno"))
        t.SetStyleCode(StyleCodeValue(value));
    else if (KeyIs(key, "twd"))
        t.SetCharWidth(ReadReal(value, 3.0));
    else if (KeyIs(key, "tht"))
        t.SetCharHeight(ReadReal(value, 3.0));
    else if (KeyIs(key, "tds"))
        t.SetSpacing(ReadReal(value, 0.5));
    else if (KeyIs(key, "taa"))
        t.SetAngle(ReadReal(value, 0.0));
    else if (KeyIs(key, "tfont"))
        t.SetFontName(AnsiString(value));
    else if (KeyIs(key, "tcr"))
        t.SetCr(ReadReal(value, 5.0));
    else if (KeyIs(key, "tstring"))
        t.SetText(AnsiString(value));
    else if (KeyIsAnyCase(key, "tfflg"))
        t.fillFlag = ReadFlag(value, false) ? 1 : 0;
    else if (KeyIsAnyCase(key, "toflg"))
        t.frameFlag = ReadFlag(value, false) ? 1 : 0;
    else if (KeyIsAnyCase(key, "tattt"))
        SetNumberFormat(AnsiString(value));
    else if (KeyIs(key, "o1"))
        lineData.o1 = ReadReal(value, 1.0);
    else if (KeyIs(key, "o2"))
        lineData.o2 = ReadReal(value, 20.0);
    else if (KeyIs(key, "o3"))
        lineData.o3 = ReadReal(value, 21.0);
    else if (KeyIs(key, "a1"))
        lineData.a1 = ReadReal(value, 90.0);
    else if (KeyIs(key, "a2"))
        lineData.a2 = ReadReal(value, 90.0);
    else if (KeyIs(key, "sc"))
        sc = ReadReal(value, 1.0);
    TZukei::ReadProperty(key, value);
    // Runs after each key, so the keys may come in any order. It also replaces the start, angle
    // and string just read for the text with those derived from the line, the format and sc, so
    // the record's values for these do not last.
    UpdateBounds(nullptr);
}
