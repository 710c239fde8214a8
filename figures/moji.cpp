/*
 * Lays out, draws, picks, edits and stores a line of text as a drawing figure. UpdateBounds
 * derives the text length, the four box corners and the bounding box from the start point,
 * character sizes, spacing and angle; drawing, picking, snapping and Transform then work from
 * those stored corners. An edit therefore moves the anchor and angle and finishes with
 * UpdateBounds, while the setters and the record reader only store values and leave the layout to
 * a later call. Screen drawing has its own path, and printer and metafile share templates. Angles
 * are held in degrees, but rotations passed in and the canvases' box calls use radians.
 */
#include "figures/moji.h"

#include "figures/records.h"
#include "geometry/hittest.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/quadmap.h"
#include "geometry/textbox.h"
#include "output/metacanvas2d.h"
#include "output/prncanvas2d.h"
#include "platform/encoding.h"
#include "render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 180.0 / kPi;
constexpr double kRad = kPi / 180.0;

// Shrinking has no lower limit: a text of no or negative height (or a
// height that is no number) has nothing to draw on any canvas.
bool HasHeight(const TMoji& t) { return t.charHeight > 0.0; }

// The converted name is built on the first call and kept, so the reference stays valid and later
// texts only copy it.
const AnsiString& DefaultFontName()
{
    static const AnsiString face = Sjis(u8"ＭＳ ゴシック");
    return face;
}

// Takes eight values as x, y pairs in the order of the corners array: bottom-left, top-left,
// top-right, bottom-right.
TAQuad QuadOf(const double* c)
{
    return MakeTAQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

// Style codes are compared as unsigned: a negative code is bold italic.
bool IsBold(std::int32_t code)
{
    // 0 is plain, 1 to 10000 is bold alone, and anything above is bold and italic. Code -1 becomes
    // 4294967295 and so passes both tests.
    return std::uint32_t(code) > 0;
}

bool IsItalic(std::int32_t code)
{
    return std::uint32_t(code) > 10000;
}

TABox ScreenWindowBox(const TDCanvas2d& c)
{
    // The window's edges may run either way, so each pair is sorted before the visibility test
    // gets the box.
    const auto& w = c.Window;
    return MakeTABox(std::min(w.left, w.right), std::min(w.top, w.bottom), std::max(w.left, w.right),
                     std::max(w.top, w.bottom));
}

// The outline of a box on the overlay, in the current line pattern.
void DrawOverlayQuad(TDCanvas2d* c, const TAQuad& q)
{
    c->DrawOverlayLine(5, q.x1, q.y1, q.x2, q.y2);
    c->DrawOverlayLine(5, q.x2, q.y2, q.x3, q.y3);
    c->DrawOverlayLine(5, q.x3, q.y3, q.x4, q.y4);
    c->DrawOverlayLine(5, q.x4, q.y4, q.x1, q.y1);
}

// The angle, in degrees, is an argument and not read from the figure, because placed output adds
// the placement's rotation to it.
template <class Canvas>
void SetTextLook(const TMoji& f, Canvas* c, double angleDeg)
{
    c->SetTextColor(TColor(f.fontColor));
    c->SetFont(IsBold(f.styleCode), IsItalic(f.styleCode), false, false, f.fontName);
    c->SetTextMetrics(f.charWidth, f.charHeight, f.spacing, angleDeg);
}

// Printer and metafile drawing: box fill, frame, then the text; no
// visibility or size test on these canvases.
template <class Canvas>
void PrintText(const TMoji& f, Canvas* c)
{
    if (c == nullptr || !HasHeight(f))
        return;
    // The look is set before the fill and frame, which change only brush and pen, so it still
    // holds when the text is drawn last.
    SetTextLook(f, c, f.angle);
    const double x0 = f.corners[2];  // top-left corner
    const double y0 = f.corners[3];
    const double rad = f.angle * kRad;
    // The fill comes first so that the frame and the characters lie over it. These canvases take
    // angle, height, length and then position; the screen canvas takes position, length, height
    // and then angle.
    if (f.fillFlag) {
        c->SetBrushStyle(1);
        c->SetBrushColor(kLiteralColorIndex, TColor(f.brushColor));
        c->SetPenStyle(-1);
        c->FillTextBox(0, rad, f.charHeight, f.textLength, x0, y0);
    }
    if (f.frameFlag) {
        c->SetBrushStyle(-1);
        c->SetPenStyle(f.lineType);
        c->SetPenColor(kLiteralColorIndex, TColor(f.penColor));
        c->DrawTextBoxFrame(0, rad, f.charHeight, f.textLength, x0, y0);
    }
    c->SetBrushStyle(-1);
    const TAQuad box = QuadOf(f.corners);
    c->DrawText(f.text, &box, x0, y0, f.textLength);
}

// Placed output draws the text alone at the summed angle; the figure keeps
// its own angle.
template <class Canvas>
void PrintTextPlaced(const TMoji& f, Canvas* c, double dx, double dy, double sx, double sy, double angle)
{
    if (c == nullptr || !HasHeight(f))
        return;
    // The anchor is scaled and turned about the origin and only then shifted; shifting first would
    // scale and turn the offset as well.
    double x = f.startPoint.x;
    double y = f.startPoint.y;
    ScalePoint(x, y, sx, sy);
    if (angle != 0.0)
        RotatePointRad(x, y, 0.0, 0.0, angle);
    x += dx;
    y += dy;
    // The placement's angle is in radians and the figure's in degrees: a text at 30 placed with a
    // quarter turn (1.5708) is drawn at 120.
    const double drawAngle = angle != 0.0 ? f.angle + angle * kDeg : f.angle;
    TAQuad placed;
    // Only the anchor took the scale. The length, height and spacing go in unscaled, so a
    // placement with sx = 2 moves the text without enlarging it.
    MakeTextQuad(f.text, placed, x, y, f.textLength, f.charHeight, f.spacing, drawAngle);
    c->SetPenWidth(0.3);
    SetTextLook(f, c, drawAngle);
    const TAQuad own = QuadOf(f.corners);
    c->DrawText(f.text, &own, placed.x2, placed.y2, f.textLength);
}

// A row of the ".strings" list as it can be read back: not beginning with
// "}" once the reader has removed its leading TABs (that would end the list
// and read the rest of the document out of place), which a blank in front
// prevents. Line breaks are the record writer's.
AnsiString ListRow(const AnsiString& row)
{
    // A row of a TAB and "}" becomes blank, TAB, "}": the reader's TAB removal stops at the blank.
    // An empty row, or one of TABs alone, has no first character to test and passes unchanged.
    const std::size_t first = row.find_first_not_of('\t');
    if (first != AnsiString::npos && row[first] == '}')
        return ' ' + row;
    return row;
}

// A style code read back: the writer gives its 32-bit pattern as unsigned
// decimal, so a code from 2^31 up to 2^32 - 1 is the negative code it came
// from; beyond that range the value is clamped.
std::int32_t ReadStyleCode(std::string_view value)
{
    const double v = ReadReal(value, 3.0);
    // 4294967295 comes back as -1. The step through 64 bits is needed because converting a
    // negative double straight to an unsigned type is undefined. A value that is not a number
    // fails both comparisons and goes to TruncToInt.
    if (v >= -2147483648.0 && v < 4294967296.0)
        return std::int32_t(std::uint32_t(std::int64_t(v)));
    return TruncToInt(v);
}

}  // namespace

// ------------------------------------------------------------ construction

TMoji::TMoji() : fontName(DefaultFontName())
{
    kind = ZukeiKind::Text;
}

// Takes over both strings without copying them and never builds the default font name. The box is
// not laid out here, so UpdateBounds has to follow.
TMoji::TMoji(AnsiString&& font, AnsiString&& characters)
    : fontName(std::move(font)), text(std::move(characters))
{
    kind = ZukeiKind::Text;
}

// Copies everything first and then lays the box out again, so the copy's corners match its fields
// even where the source's were out of date.
TMoji::TMoji(const TMoji& source) : TMoji(source, TBoxAsItStands{})
{
    UpdateBounds(nullptr);
}

// Copies the source's corners and text length as they are, without the cost of a layout. The
// result is only as current as the source's last UpdateBounds.
TMoji::TMoji(const TMoji& source, TBoxAsItStands)
    : TOutputFigure<TMoji>(source),
      fillFlag(source.fillFlag),
      styleCode(source.styleCode),
      frameFlag(source.frameFlag),
      charWidth(source.charWidth),
      charHeight(source.charHeight),
      spacing(source.spacing),
      angle(source.angle),
      fontName(source.fontName),
      text(source.text),
      textLength(source.textLength),
      cr(source.cr)
{
    kind = ZukeiKind::Text;
    // Only the positions: the copy starts with no vertex selected.
    startPoint = MakeXY(source.startPoint.x, source.startPoint.y);
    endPoint = MakeXY(source.endPoint.x, source.endPoint.y);
    strings.AddStrings(source.strings);
    std::copy(source.corners, source.corners + 8, corners);
}

TMoji::~TMoji() = default;

void TMoji::UpdateBounds(TGroup*)
{
    // The length must be found first, since the quad is built from it. The end point has no part
    // in the layout: only the start point anchors the box.
    textLength = TextWidth(text, charWidth, charHeight, spacing, angle);
    TAQuad q;
    MakeTextQuad(text, q, startPoint.x, startPoint.y, textLength, charHeight, spacing, angle);
    const double c[8] = {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4};
    std::copy(c, c + 8, corners);
    // A turned text has its extremes at different corners, so all four are compared for the
    // upright bounding box.
    const double x1 = std::min({q.x1, q.x2, q.x3, q.x4});
    const double x2 = std::max({q.x1, q.x2, q.x3, q.x4});
    const double y1 = std::min({q.y1, q.y2, q.y3, q.y4});
    const double y2 = std::max({q.y1, q.y2, q.y3, q.y4});
    left = x1;
    top = y1;
    width = std::fabs(x2 - x1);
    height = std::fabs(y2 - y1);
}

// ---------------------------------------------------------------- drawing

void TMoji::Draw(TDCanvas2d* canvas, TGroup*, bool)
{
    if (canvas == nullptr)
        return;
    // Uses the corners of the last UpdateBounds; a text outside the window costs only this test.
    const TAQuad q = QuadOf(corners);
    if (!QuadVisibleInBox(q, ScreenWindowBox(*canvas)))
        return;

    // Comes before the height test, so a selected text without height still shows its box and
    // handles in preview mode.
    if (selected && canvas->PreviewMode) {
        // The selected look: the box in green, handles at the corners, the
        // lower two in lime; no text.
        canvas->SetOverlayPenRGB(clGreen);
        canvas->SetOverlayBrushRGB(clGreen);
        canvas->SetOverlayPenStyle(1);
        canvas->SetOverlayBrushStyle(0);
        DrawOverlayQuad(canvas, q);
        canvas->DrawHandle(4, q.x2, q.y2);
        canvas->DrawHandle(4, q.x3, q.y3);
        canvas->SetOverlayBrushRGB(clLime);
        canvas->DrawHandle(4, q.x4, q.y4);
        canvas->DrawHandle(4, q.x1, q.y1);
        return;
    }

    if (!HasHeight(*this))
        return;
    const double rad = angle * kRad;
    // ScaleY can be negative where the y axis is flipped; only its size matters for the
    // comparison.
    const double pixels = std::fabs(canvas->ScaleY);
    // One size above 5 pixels is enough. At scale 2, characters 3 high and 2 wide give 6 and 4 and
    // are drawn as text; at scale 1.5 they give 4.5 and 3, and only the box is drawn.
    if (std::fabs(pixels * charWidth) > 5.0 || std::fabs(pixels * charHeight) > 5.0) {
        SetTextLook(*this, canvas, angle);
        if (fillFlag) {
            canvas->SetBrushColor(kLiteralColorIndex, TColor(brushColor));
            canvas->SetBrushStyle(1);
            canvas->SetPenStyle(-1);
            canvas->FillTextBox(0, q.x2, q.y2, textLength, charHeight, rad);
        }
        if (frameFlag) {
            canvas->SetBrushStyle(-1);
            canvas->SetPenStyle(lineType);
            canvas->SetPenColor(kLiteralColorIndex, TColor(penColor));
            canvas->DrawTextBoxFrame(0, q.x2, q.y2, textLength, charHeight, rad);
        }
        canvas->SetBrushStyle(-1);
        canvas->DrawTextRun(text, q, q.x2, q.y2, textLength);
        return;
    }
    // Too small to read: the box alone, in the text colour, with a solid pen
    // whatever the figure drawn before left.
    canvas->SetPenColor(kLiteralColorIndex, TColor(fontColor));
    canvas->SetPenStyle(1);
    canvas->DrawTextBoxFrame(0, q.x2, q.y2, textLength, charHeight, rad);
}

void TMoji::DrawTransformed(TDCanvas2d* canvas, TGroup*, double cx, double cy, double dx, double dy,
                            double sx, double sy, double rotation, bool)
{
    if (canvas == nullptr)
        return;
    // Follows the order of Transform: scale about (cx, cy), turn about it, then shift. Only local
    // copies are changed, so the figure stays as it was during a preview.
    double x = startPoint.x;
    double y = startPoint.y;
    ScalePointAbout(x, y, cx, cy, sx, sy);
    if (rotation != 0.0)
        RotatePointRad(x, y, cx, cy, rotation);
    x += dx;
    y += dy;
    // rotation is in radians: an angle of 30 with a rotation of 0.5236 previews at 60.
    const double previewAngle = rotation != 0.0 ? angle + rotation * kDeg : angle;
    // The character sizes are not scaled: the box keeps its size.
    TAQuad q;
    MakeTextQuad(text, q, x, y, textLength, charHeight, spacing, previewAngle);
    if (!QuadVisibleInBox(q, ScreenWindowBox(*canvas)))
        return;
    if (selected && canvas->PreviewMode) {
        canvas->SetOverlayPenRGB(clGreen);
        canvas->SetOverlayBrushRGB(clGreen);
        canvas->SetOverlayPenStyle(1);
        canvas->SetOverlayBrushStyle(0);
        DrawOverlayQuad(canvas, q);
        canvas->DrawHandle(4, q.x1, q.y1);
        canvas->DrawHandle(4, q.x2, q.y2);
        canvas->DrawHandle(4, q.x3, q.y3);
        canvas->DrawHandle(4, q.x4, q.y4);
        canvas->DrawHandle(4, startPoint.x, startPoint.y);
        return;
    }
    canvas->SetOverlayPenRGB(TColor(penColor));
    canvas->SetOverlayBrushRGB(TColor(brushColor));
    canvas->SetOverlayPenStyle(lineType);
    canvas->SetOverlayBrushStyle(0);
    DrawOverlayQuad(canvas, q);
}

void TMoji::DrawThin(TDCanvas2d* canvas, TGroup* blockDefs)
{
    // Draw ignores its width flag for texts, so thin drawing gives the same picture.
    Draw(canvas, blockDefs, false);
}

// A null placement draws the text where it stands; otherwise it is drawn through the placement,
// without its fill and frame.
template <class Canvas>
void TMoji::Output(Canvas* canvas, const TOutputPlacement* placed)
{
    if (placed != nullptr)
        PrintTextPlaced(*this, canvas, placed->dx, placed->dy, placed->sx, placed->sy, placed->angle);
    else
        PrintText(*this, canvas);
}

// The template's body is in this source file, so other units can link only to the canvases
// instantiated here. A further canvas type needs its own line.
template void TMoji::Output(TDPrnCanvas2d*, const TOutputPlacement*);
template void TMoji::Output(TDMetaCanvas2d*, const TOutputPlacement*);

// -------------------------------------------------------------- selection

int TMoji::SelectVerticesInRect(TList* sel, double x1, double y1, double x2, double y2,
                                TGroup* blockDefs)
{
    // A text cannot be stretched by one end, so its vertices are taken together or not at all, by
    // the whole-box test.
    return SelectInRect(sel, x1, y1, x2, y2, false, blockDefs);
}

int TMoji::SelectInRect(TList* sel, double x1, double y1, double x2, double y2, bool, TGroup*)
{
    // Old vertex marks go first, so a text outside the box ends with none. The figure's own
    // selected flag is only ever set here, not cleared.
    SelectAllVertices(false);
    if (QuadInBox(QuadOf(corners), MakeTABox(x1, y1, x2, y2))) {
        SelectAllVertices(true);
        selected = 1;
        if (sel != nullptr)
            sel->push_back(this);
    }
    // The count is that of the whole list, not of this call: with two figures listed before, a
    // text inside gives 3 and one outside gives 2. Without a list it is 0.
    return sel != nullptr ? int(sel->size()) : 0;
}

double TMoji::PickDistance(double x, double y) const
{
    const XY box[4] = {MakeXY(corners[0], corners[1]), MakeXY(corners[2], corners[3]),
                       MakeXY(corners[4], corners[5]), MakeXY(corners[6], corners[7])};
    // Anywhere inside the box counts as distance 0 and anywhere outside as infinitely far, so no
    // tolerance can reach a text from outside. Unlike HitTest, this leaves the vertex marks alone.
    return PointInXYPolygonEvenOdd(MakeXY(x, y), box, 4) == 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

TZukei* TMoji::HitTest(double x, double y, double, bool, int, bool, TGroup*)
{
    const XY box[4] = {MakeXY(corners[0], corners[1]), MakeXY(corners[2], corners[3]),
                       MakeXY(corners[4], corners[5]), MakeXY(corners[6], corners[7])};
    // The marks are cleared even on a miss. A hit marks both vertices but does not set the
    // figure's selected flag; that is left to the caller.
    SelectAllVertices(false);
    if (PointInXYPolygonEvenOdd(MakeXY(x, y), box, 4) == 0)
        return nullptr;
    SelectAllVertices(true);
    return this;
}

TZukei* TMoji::HitVertex(double x, double y, double tol, bool, TGroup*)
{
    // Tests the four box corners, not the start and end points. The comparison is strict, so a
    // tolerance of 0 never hits.
    for (int i = 0; i < 4; ++i)
        if (PointDistance(x, y, corners[2 * i], corners[2 * i + 1]) < tol)
            return this;
    return nullptr;
}

void TMoji::SelectAllVertices(bool on)
{
    // The two flags are kept alike, as a text is moved only as a whole.
    startPoint.selected = on ? 1 : 0;
    endPoint.selected = on ? 1 : 0;
}

// ------------------------------------------------------------------ edits

void TMoji::Transform(double cx, double cy, double dx, double dy, double sx, double sy, double rotation,
                      int, TGroup* blockDefs)
{
    // Announced before the first field is written, the order every changing method here keeps.
    WillChange();
    // The corners bottom-left, top-left, top-right, bottom-right.
    XY c[4];
    // Starts from the stored corners and does not lay the text out first, so they must be current
    // when this is called.
    for (int i = 0; i < 4; ++i)
        c[i] = MakeXY(corners[2 * i], corners[2 * i + 1]);
    if (sx != 1.0 || sy != 1.0) {
        for (XY& p : c)
            ScalePointAbout(p.x, p.y, cx, cy, sx, sy);
        if (sx < 0.0 || sy < 0.0) {
            // Back in reading order, so that a mirrored text stays readable.
            if (c[0].y >= c[1].y) {
                std::swap(c[0], c[1]);
                std::swap(c[2], c[3]);
            }
            // Flipped left to right: with sx = -1 about 0, a box from x 0 to 10 has its left
            // corner at 0 and its right at -10. After the exchange the text starts at -10 and
            // still reads rightwards.
            if (c[0].x > c[3].x) {
                std::swap(c[0], c[3]);
                std::swap(c[1], c[2]);
            }
        }
    }
    // The turn comes after the reordering, which compares plain x and y; a deliberate half turn
    // would otherwise be undone as if it were a mirroring.
    if (rotation != 0.0)
        for (XY& p : c)
            RotatePointRad(p.x, p.y, cx, cy, rotation);
    for (XY& p : c)
        TranslatePoint(p.x, p.y, dx, dy);
    startPoint.x = c[0].x;
    startPoint.y = c[0].y;
    endPoint.x = c[1].x;
    endPoint.y = c[1].y;
    // The angle is read back from the moved bottom edge, so it takes in the rotation and any slant
    // from unequal scales: 45 degrees with sx = 1 and sy = 2 becomes about 63.4.
    angle = VectorAngleDeg(c[0].x, c[0].y, c[3].x, c[3].y);
    // Rebuilds the box from the anchor with the unscaled character sizes.
    UpdateBounds(blockDefs);
}

// A text keeps its shape: neither array is read and no field is written.
void TMoji::Deform(const double*, const double*) { WillChange();}

void TMoji::Mirror(const TALine* axis, TGroup* blockDefs)
{
    WillChange();
    if (axis == nullptr)
        return;
    // The fields may have been set since the last layout, so the corners are renewed before they
    // are reflected.
    UpdateBounds(blockDefs);
    XY m[4];
    for (int i = 0; i < 4; ++i)
        MirrorPoint(*axis, m[i].x, m[i].y, corners[2 * i], corners[2 * i + 1]);
    // At most one exchange runs. Each reverses the corners' order round the box, which the
    // reflection has already reversed once, so a second would leave it reversed. Across the
    // vertical axis x = 0, a box from 0 to 10 takes the second branch and starts at -10.
    if (m[0].y >= m[1].y) {
        std::swap(m[0], m[1]);
        std::swap(m[2], m[3]);
    } else if (m[0].x >= m[3].x) {
        std::swap(m[0], m[3]);
        std::swap(m[1], m[2]);
    }
    // Checks the way round: going from bottom-right through bottom-left to top-left must not turn
    // positively. If it does, exchanging the left and right sides restores the order of a readable
    // text.
    if (TurnAngleDeg(m[3].x, m[3].y, m[0].x, m[0].y, m[1].x, m[1].y) > 0.0) {
        std::swap(m[0], m[3]);
        std::swap(m[1], m[2]);
    }
    angle = VectorAngleDeg(m[0].x, m[0].y, m[3].x, m[3].y);
    startPoint.x = m[0].x;
    startPoint.y = m[0].y;
    endPoint.x = m[2].x;
    endPoint.y = m[2].y;
    // The reflected corners served only to find anchor and angle; the final box is laid out from
    // these with the unchanged character sizes.
    UpdateBounds(blockDefs);
}

// ------------------------------------------------------------------- snaps

TZukei* TMoji::CollectSnapTargets(TPointList* points, TLineList*, TArcList*, TList*, TList*, double x,
                                  double y, double tol, TGroup*)
{
    // The first corner in stored order that lies within tol wins, even if a later one is nearer,
    // and at most one point is added. Without a point list the hit is still reported.
    for (int i = 0; i < 4; ++i) {
        const double px = corners[2 * i];
        const double py = corners[2 * i + 1];
        if (PointDistance(px, py, x, y) < tol) {
            if (points != nullptr)
                points->push_back(MakeTAPoint(px, py));
            return this;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- records

void TMoji::ReadProperty(std::string_view key, std::string_view value)
{
    WillChange();
    // A key that matches none of these changes no field here.
    if (KeyIsAnyCase(key, "fflg"))
        fillFlag = ReadFlag(value, false) ? 1 : 0;
    else if (KeyIsAnyCase(key, "oflg"))
        frameFlag = ReadFlag(value, false) ? 1 : 0;
    else if (KeyIs(key, "x1"))
        startPoint.x = ReadReal(value, 0.0);
    else if (KeyIs(key, "y1"))
        startPoint.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "x2"))
        endPoint.x = ReadReal(value, 3.0);
    else if (KeyIs(key, "y2"))
        endPoint.y = ReadReal(value, 0.0);
    else if (KeyIs(key, "no"))
        styleCode = ReadStyleCode(value);
    else if (KeyIs(key, "wd"))
        charWidth = ReadReal(value, 3.0);
    else if (KeyIs(key, "ht"))
        charHeight = ReadReal(value, 3.0);
    else if (KeyIs(key, "ds"))
        spacing = ReadReal(value, 0.5);
    else if (KeyIs(key, "aa"))
        angle = ReadReal(value, 0.0);
    else if (KeyIs(key, "font"))
        fontName = value;
    else if (KeyIs(key, "cr"))
        cr = ReadReal(value, 5.0);
    else if (KeyIs(key, "string"))
        text = value;
    // The container's bounds update at the end of its record lays the box
    // out; the common keys go to the base in every case.
    TZukei::ReadProperty(key, value);
}

void TMoji::WriteCommon(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    // The common keys come first, then the list, which is opened and closed even when it has no
    // rows.
    TZukei::WriteCommon(out, indent);
    WriteListOpen(out, indent, "strings");
    for (int i = 0; i < strings.Count(); ++i)
        WriteListRow(out, indent, ListRow(strings[i]));
    WriteListClose(out, indent);
}

void TMoji::Write(TRecordWriter* out, const AnsiString& indent) const
{
    if (out == nullptr)
        return;
    // The text length and corners are not written, since UpdateBounds derives them from the values
    // that are.
    WriteTagLine(out, indent, "text");
    WriteRealKey(out, indent, "x1", startPoint.x);
    WriteRealKey(out, indent, "y1", startPoint.y);
    WriteRealKey(out, indent, "x2", endPoint.x);
    WriteRealKey(out, indent, "y2", endPoint.y);
    // Written as unsigned, so -1 appears as 4294967295; ReadStyleCode turns it back.
    WriteUnsignedKey(out, indent, "no", styleCode);
    WriteRealKey(out, indent, "wd", charWidth);
    WriteRealKey(out, indent, "ht", charHeight);
    WriteRealKey(out, indent, "ds", spacing);
    WriteRealKey(out, indent, "aa", angle);
    WriteKeyLine(out, indent, "font", fontName);
    WriteRealKey(out, indent, "cr", cr);
    WriteKeyLine(out, indent, "string", text);
    WriteFlagKey(out, indent, "oflg", frameFlag);
    WriteFlagKey(out, indent, "fflg", fillFlag);
    WriteCommon(out, indent);
}

// ------------------------------------------------------------- accessors

void TMoji::Reserved57() {}

double TMoji::GetX1() const { return startPoint.x; }
double TMoji::GetY1() const { return startPoint.y; }
double TMoji::GetX2() const { return endPoint.x; }
double TMoji::GetY2() const { return endPoint.y; }
std::int32_t TMoji::GetStyleCode() const { return styleCode; }
double TMoji::GetCharWidth() const { return charWidth; }
double TMoji::GetCharHeight() const { return charHeight; }
double TMoji::GetSpacing() const { return spacing; }
double TMoji::GetAngle() const { return angle; }
double TMoji::GetCr() const { return cr; }
double TMoji::GetTextLength() const { return textLength; }
// Points into the figure itself: the eight values change with the next UpdateBounds and end with
// the figure.
const double* TMoji::GetCorners() const { return corners; }
AnsiString TMoji::GetFontName() const { return fontName; }
AnsiString TMoji::GetText() const { return text; }

// These setters only store their value. Length, corners and bounds keep the old layout until
// UpdateBounds is called, so several values can be set for one layout.
void TMoji::SetX1(double value) { WillChange(); startPoint.x = value; }
void TMoji::SetY1(double value) { WillChange(); startPoint.y = value; }
void TMoji::SetX2(double value) { WillChange(); endPoint.x = value; }
void TMoji::SetY2(double value) { WillChange(); endPoint.y = value; }
// The fraction is dropped: 3.9 gives style code 3.
void TMoji::SetStyleCode(double value) { WillChange(); styleCode = TruncToInt(value); }
void TMoji::SetCharWidth(double value) { WillChange(); charWidth = value; }
void TMoji::SetCharHeight(double value) { WillChange(); charHeight = value; }
void TMoji::SetSpacing(double value) { WillChange(); spacing = value; }
void TMoji::SetAngle(double value) { WillChange(); angle = value; }
void TMoji::SetCr(double value) { WillChange(); cr = value; }
void TMoji::SetFontName(const AnsiString& value) { WillChange(); fontName = value; }
void TMoji::SetText(const AnsiString& value) { WillChange(); text = value; }
