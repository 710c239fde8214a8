// The generators of a line-symbol set: each walks the entries in file
// order, maps their points by rules chosen from their codes, and puts lines,
// arcs and texts into the document's current layer.

#include "linesymbols/senset.h"

#include "document/pagedata.h"
#include "figures/zukei.h"
#include "geometry/intersections.h"
#include "geometry/lineedit.h"
#include "geometry/measures.h"
#include "geometry/textbox.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the stored entries of a line symbol into figures: as a sample, at a point, across a frame
// given by two points, along a guide line, or in the corner of two lines. A generator goes on only
// if the emitter finds a document with page and palette; then, entry by entry, it fills in the
// attributes, reads the digits of the two codes, maps the points and has the emitter add the
// figure and report it through the set's placed callback. The order of the entries matters: a
// text's box can carry points of later entries, and an arc between two lines can move the corner
// for those after it. Attributes and asked texts are written into the entries themselves, so they
// outlast the call.
constexpr int kLineEntry = 1;
constexpr int kArcEntry = 2;
constexpr int kTextEntry = 3;
constexpr int kPreviewLine = 4;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 180.0 / kPi;

// The digits of a code the rules read.
struct TCodeDigits {
    int value = 0;
    int hundreds = 0;
    int tens = 0;
    int units = 0;
    int last2 = 0;
};

// Code 321 gives hundreds 3, last2 21, tens 2 and units 1. The hundreds are not cut to one digit:
// 20000 gives hundreds 200 and last2 0, so the point rules treat it like a plain 0 and the box
// anchors, which want exactly 3, ignore it.
TCodeDigits DigitsOf(const AnsiString& field)
{
    TCodeDigits d;
    d.value = SymbolCode(field);
    d.hundreds = d.value / 100;
    d.last2 = d.value % 100;
    d.tens = d.last2 / 10;
    d.units = d.value % 10;
    return d;
}

// Last digits that the generators knowing at most one line leave out. 2 and 20 refer to a second
// line, so they have a meaning only in PlaceBetweenLines, which tests with SkipCode89 instead.
bool SkipCode(int last2) { return last2 == 2 || last2 == 8 || last2 == 9 || last2 == 20; }
bool SkipCode89(int last2) { return last2 == 8 || last2 == 9; }

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

double Direction(const TALine& l) { return std::atan2(l.y2 - l.y1, l.x2 - l.x1); }

void SwapEnds(TALine& l)
{
    std::swap(l.x1, l.x2);
    std::swap(l.y1, l.y2);
}

// Where the point of the 300s anchors of a code lies: a point of the last
// text's box added to both coordinates (tens 0), to x (1) or to y (2).
void AddBoxAnchor(const TASenData& set, const TCodeDigits& c, double& x, double& y)
{
    // With code 312 the tens digit 1 picks x alone and the units digit 2 the bottom right corner,
    // so that corner's x is added to x and y stays as it was. The box is the one last stored in
    // the set, so the text must come before the entries hanging on it.
    if (c.hundreds != 3)
        return;
    double ax = 0.0, ay = 0.0;
    QuadAnchorPoint(set.textBox, c.units, ax, ay);
    if (c.tens == 0 || c.tens == 1)
        x += ax;
    if (c.tens == 0 || c.tens == 2)
        y += ay;
}

// The anchor code of the text box for the hundreds digit of a text style.
int BoxAnchorOf(int textStyle)
{
    // Indexed by the hundreds digit, which counts a 3 x 3 grid from the bottom left, row by row
    // upwards, while the values are the anchor codes of textbox.h. Style 400 gives index 4 and so
    // anchor 8, the centre; a style outside the table falls back to 2, bottom left.
    static constexpr int kAnchors[] = {2, 3, 4, 1, 8, 5, 0, 7, 6};
    const int h = textStyle / 100;
    return h >= 0 && h <= 8 ? kAnchors[h] : 2;
}

// Whether a code field names the reference line whose attributes the entry
// takes: three characters beginning with the digit.
bool NamesLine(const AnsiString& code, char digit) { return code.size() == 3 && code[0] == digit; }

// A text's angle (radians) from its first point to its second; 0 for
// points that meet.
double TextAngle(double x1, double y1, double x2, double y2)
{
    // Both differences must be tiny for the points to count as meeting; a vertical text has dx
    // near 0 but a real dy and still gets its quarter turn.
    const double dx = x2 - x1, dy = y2 - y1;
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6)
        return 0.0;
    return std::atan2(dy, dx);
}

// The generators' shared work on the document.
class TEmitter {
public:
    explicit TEmitter(TASenData& set) : set_(set), doc_(set.document) {}

    // To be asked before any other method is used: the rest reach through the document to its page
    // and palette without testing them again.
    bool Ready() const { return doc_ != nullptr && doc_->Page && doc_->Palette; }

    int CurrentLineType() const { return doc_->Page->GetLineType(); }
    int CurrentLayer() const { return doc_->Page->writeLayer; }
    int PaletteNumber(int color) const
    {
        // A colour the palette does not hold becomes number 9, so the entry never keeps a negative
        // index to look up later.
        const int i = doc_->Palette->IndexOfColor(static_cast<TColor>(color));
        return i < 0 ? 9 : i;
    }

    // The attributes of an entry about to be placed: those of the line it
    // follows, else the current ones.
    void PrepareToPlace(TSenData& e, const TSymbolLine* line1, const TSymbolLine* line2) const
    {
        // A code naming a line that was not handed in (null) leaves this null, and the entry is
        // then treated like one that follows no line.
        const TSymbolLine* follows = nullptr;
        if (NamesLine(e.code, '1'))
            follows = line1;
        else if (NamesLine(e.code, '2'))
            follows = line2;
        if (follows != nullptr) {
            e.color = PaletteNumber(follows->penColor);
            e.lineType = follows->lineType;
        } else {
            // The entry's own colour wins unless it is 0, whereas its line type is replaced by the
            // current one in any case. The number found is stored in the entry, so a later
            // placement sees it as the entry's own.
            if (e.color == 0)
                e.color = PaletteNumber(doc_->Page->GetPenColor());
            e.lineType = CurrentLineType();
        }
        e.layer = CurrentLayer();
    }

    void PrepareSample(TSenData& e) const
    {
        if (NamesLine(e.code, '1')) {
            e.color = 9;
            e.lineType = 1;
            e.layer = 0;
            return;
        }
        if (e.color == 0)
            e.color = PaletteNumber(doc_->Page->GetPenColor());
        if (e.lineType == 0)
            e.lineType = CurrentLineType();
        if (e.layer == 0)
            e.layer = CurrentLayer();
    }

    void Line(const TSenData& e, double x1, double y1, double x2, double y2)
    {
        // Scaling or crossing nearly parallel lines can yield infinities or NaN; such a line is
        // dropped here, so the generators need not test each mapped point.
        if (!Finite(x1, y1) || !Finite(x2, y2))
            return;
        Put(doc_->AddLine(x1, y1, x2, y2, static_cast<int>(doc_->Palette->GetColor(e.color)), LineType(e)));
    }

    // An arc of radius r (above 0) and flatness ratio from the start to the
    // end angle in degrees; marked as a full circle when placing and its
    // ends meet.
    void Arc(const TSenData& e, double cx, double cy, double r, double ratio, double startDeg, double endDeg,
             bool placing)
    {
        if (!Finite(cx, cy) || !std::isfinite(r) || !std::isfinite(ratio) || !Finite(startDeg, endDeg) ||
            !(r > 0.0))
            return;
        const double start = startDeg / kDeg;
        double end = endDeg / kDeg;
        // The document takes a start and a sweep, so the sweep must come out positive: 350 to 10
        // degrees becomes 350 to 370, a sweep of 20, and equal angles become a whole turn. Only
        // one turn is added, which suffices while the end lies less than a turn below the start.
        if (!(end > start))
            end += 2.0 * kPi;
        int full = 0;
        if (placing) {
            double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
            // The ends are compared as points, not as angles, so 0 and 360 degrees are seen to
            // meet. The ratio is passed as 1 because flattening does not change whether they
            // coincide. The distance is absolute, so an arc whose ends lie closer than 1e-6 is
            // marked full as well.
            EllipsePointDeg(sx, sy, cx, cy, r, 1.0, startDeg, 0.0);
            EllipsePointDeg(ex, ey, cx, cy, r, 1.0, endDeg, 0.0);
            if (PointDistance(sx, sy, ex, ey) < 1e-6)
                full = 1;
        }
        Put(doc_->AddArc(cx, cy, r, start, end - start, ratio, 0.0, full,
                         static_cast<int>(doc_->Palette->GetColor(e.color)), LineType(e)));
    }

    // The text sizes after the set's scale.
    double W() const { return set_.textValues.width * set_.scale; }
    double H() const { return set_.textValues.height * set_.scale; }
    double D() const { return set_.textValues.spacing * set_.scale; }
    AnsiString Font() const
    {
        return set_.textValues.font.empty() ? Sjis(u8"ＭＳ ゴシック") : set_.textValues.font;
    }

    // The box of a text anchored at (x, y) with the angle in radians.
    TAQuad Box(const TSenData& e, double x, double y, double width, double angle) const
    {
        // Only the anchor depends on the text style; the height is the set's scaled one, and the
        // width must have been measured with the same scaled sizes, as TextWidthOf does.
        TAQuad q;
        TextBoxQuadRad(BoxAnchorOf(e.textStyle), q, x, y, width, H(), angle);
        return q;
    }

    void Text(const TSenData& e, const TAQuad& box, double width, double angle, int color)
    {
        // The width serves only as a test here: an empty text measures 0 and puts nothing. Written
        // as a negated comparison, the test turns a NaN width away too.
        if (!Finite(box.x1, box.y1) || !std::isfinite(angle) || !(width > 0.0))
            return;
        // Corner 1 is the bottom left of the unrotated box after the turn, so the document gets
        // the same kind of reference point whatever anchor the style chose. The angle goes from
        // radians to degrees here.
        Put(doc_->AddText(box.x1, box.y1, e.text, W(), H(), D(), angle * kDeg, Font(), color));
    }

    // The page's current font colour, which placed texts take.
    int FontColor() const { return doc_->Page->GetFontColor(); }

    // The string of a code-20000 text asked for; an empty one when the user
    // cancels. False when the entry asks nothing.
    static bool AskText(TSenData& e, bool alsoTwentyFive)
    {
        // Code 20000 asks in every generator that calls this; a code read as 25 or 26 asks only
        // when the caller allows it. The result says whether the question was put, not whether it
        // was answered, so callers must look at the text to notice a cancel.
        const bool asks = SymbolCode(e.code, 5) == 20000 ||
                          (alsoTwentyFive && (SymbolCode(e.code, 2) == 25 || SymbolCode(e.code, 2) == 26));
        if (!asks)
            return false;
        AnsiString value;
        if (!InputQuery(Sjis(u8"入力ダイアログ"), Sjis(u8"文字を入力してください"), value))
            value.clear();
        // The answer replaces the entry's stored string, so the width has to be measured after
        // this call, not before.
        e.text = value;
        return true;
    }

    double TextWidthOf(const TSenData& e) const { return TextWidth(e.text, W(), H(), D(), 0.0); }

    // A placed text anchored at (x1, y1) running towards (x2, y2), its
    // string asked for first when its code says so; nothing for an empty
    // one.
    void AskAndPlaceText(TSenData& e, double x1, double y1, double x2, double y2)
    {
        AskText(e, false);
        const double angle = TextAngle(x1, y1, x2, y2);
        const double width = TextWidthOf(e);
        if (width > 0.0)
            Text(e, Box(e, x1, y1, width, angle), width, angle, FontColor());
    }

private:
    static std::uint8_t LineType(const TSenData& e)
    {
        // Clamped before narrowing: 300 becomes 255, where a bare cast to eight bits would wrap it
        // to 44.
        return static_cast<std::uint8_t>(std::clamp(e.lineType, 0, 255));
    }
    void Put(TZukei* figure)
    {
        // The one place where figures made by the emitter are reported. A null figure, or a set
        // without a callback, is passed over silently.
        if (figure != nullptr && set_.placed)
            set_.placed(figure);
    }

    TASenData& set_;
    TPageData* doc_;
};

}  // namespace

// ---------------------------------------------------------------- preview

int TASenData::DrawSample(double, double)
{
    TEmitter out(*this);
    if (count == 0 || !out.Ready())
        return 0;
    for (int i = 0; i < count; ++i) {
        TSenData& e = entries[std::size_t(i)];
        out.PrepareSample(e);
        const TCodeDigits c = DigitsOf(e.code);
        const TCodeDigits c2 = DigitsOf(e.code2);
        switch (e.kind) {
        case kLineEntry:
        case kPreviewLine: {
            // The points are scaled before the box anchor is added, because the box was built from
            // text sizes that already carry the scale; the other order would apply it twice.
            double x1 = e.x1 * scale, y1 = e.y1 * scale, x2 = e.x2 * scale, y2 = e.y2 * scale;
            AddBoxAnchor(*this, c, x1, y1);
            AddBoxAnchor(*this, c2, x2, y2);
            out.Line(e, x1, y1, x2, y2);
            break;
        }
        case kArcEntry: {
            double cx = e.x1 * scale, cy = e.y1 * scale;
            AddBoxAnchor(*this, c, cx, cy);
            // The sign of r1 is a flag: negative means a flattened arc whose ratio is in r2,
            // otherwise the arc is a circle. For an arc x2 and y2 hold the start and end angles in
            // degrees, so they are not scaled.
            const double r = std::fabs(e.r1) * scale;
            out.Arc(e, cx, cy, r, e.r1 < 0.0 ? e.r2 : 1.0, e.x2, e.y2, false);
            break;
        }
        case kTextEntry: {
            double x1 = e.x1, y1 = e.y1;
            AddBoxAnchor(*this, c, x1, y1);
            const double angle = TextAngle(e.x1, e.y1, e.x2, e.y2);
            const double width = out.TextWidthOf(e);
            // A text without width ends the sample at once: the entries after it and the title are
            // not drawn, yet the result is 1 as for a complete sample.
            if (!(width > 0.0))
                return 1;
            // Kept in the set so that later entries with codes in the 300s can hang their points
            // on this text.
            textBox = out.Box(e, x1, y1, width, angle);
            out.Text(e, textBox, width, angle, 0);
            break;
        }
        default:
            break;
        }
    }
    // The number of reference lines is appended to the caption: "A" with two of them reads "A -2".
    // With no caption the count alone still makes a title.
    AnsiString title = caption;
    if (refLineCount >= 1)
        title += " -" + std::to_string(refLineCount);
    if (!title.empty() && document->CurrentLayer() != nullptr) {
        if (TZukei* f = document->AddText(-14.0, 11.0, title, 3.0, 3.0, 0.0, 0.0, Sjis(u8"ＭＳ ゴシック"), 0);
            f != nullptr && placed)
            placed(f);
    }
    return 1;
}

// ------------------------------------------------------------ at a point

int TASenData::PlaceAtPoint(const TSymbolLine* line, double x, double y, double sx, double sy)
{
    TEmitter out(*this);
    if (!out.Ready())
        return 0;
    double px = x, py = y, theta = 0.0;
    // The symbol sits on the end of the line nearer to the pick and its x axis points outwards,
    // away from the far end. For a line from (0, 0) to (10, 0) picked at (1, 0) the distances are
    // 1 and 9, so the origin is (0, 0) and theta 180. Equal distances take the second end; without
    // a line the pick itself is used, unturned.
    if (line != nullptr) {
        const TALine& l = line->ends;
        const double d1 = PointDistance(x, y, l.x1, l.y1);
        const double d2 = PointDistance(x, y, l.x2, l.y2);
        if (d1 < d2) {
            px = l.x1, py = l.y1;
            theta = std::atan2(l.y1 - l.y2, l.x1 - l.x2) * kDeg;
        } else {
            px = l.x2, py = l.y2;
            theta = std::atan2(l.y2 - l.y1, l.x2 - l.x1) * kDeg;
        }
    }
    // Scale, turn, move, in that order: the factors apply along the symbol's own axes, and the
    // turn is about the symbol's origin, which holds only before the move.
    const auto place = [&](double& qx, double& qy) {
        qx *= sx;
        qy *= sy;
        RotatePointDeg(qx, qy, 0.0, 0.0, theta);
        qx += px;
        qy += py;
    };
    int handled = 0;
    for (int i = 0; i < count; ++i) {
        TSenData& e = entries[std::size_t(i)];
        out.PrepareToPlace(e, line, nullptr);
        const TCodeDigits c = DigitsOf(e.code);
        const TCodeDigits c2 = DigitsOf(e.code2);
        if (SkipCode(c.last2) || SkipCode(c2.last2))
            continue;
        // Counts the entries not left out by their codes, including those that then put no figure,
        // such as an arc of radius 0 or an empty text.
        ++handled;
        switch (e.kind) {
        case kLineEntry: {
            double x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
            place(x1, y1);
            place(x2, y2);
            out.Line(e, x1, y1, x2, y2);
            break;
        }
        case kArcEntry: {
            double cx = e.x1, cy = e.y1;
            place(cx, cy);
            const double r1 = e.r1 * sx;
            // Mapping the centre does not turn the arc itself, so theta is added to both angles as
            // well.
            out.Arc(e, cx, cy, std::fabs(r1), r1 < 0.0 ? e.r2 : 1.0, e.x2 + theta, e.y2 + theta, true);
            break;
        }
        case kTextEntry: {
            double x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
            place(x1, y1);
            place(x2, y2);
            out.AskAndPlaceText(e, x1, y1, x2, y2);
            break;
        }
        default:
            break;
        }
    }
    return handled;
}

// ------------------------------------------------------- along two points

int TASenData::PlaceAlongPoints(const TSymbolLine* line, double x1, double y1, double x2, double y2, double sx,
                                double sy)
{
    TEmitter out(*this);
    if (!out.Ready())
        return 0;
    const double dx = x2 - x1, dy = y2 - y1;
    // The frame needs an extent in both directions: two picks exactly level or exactly above each
    // other are refused with the message, as is a set whose base size is 0 and could not be
    // divided by.
    if (dx == 0.0 || dy == 0.0 || baseWidth == 0.0 || baseHeight == 0.0 || !Finite(dx, dy) ||
        !Finite(baseWidth, baseHeight)) {
        MessageBox(Sjis(u8"線変形データに不正なデータがあります"), AnsiString());
        return 0;
    }
    // With a line given, the symbol starts from the foot of the first pick on it, or from the pick
    // itself if the foot is not finite. The stretch still uses dx and dy between the picks.
    double bx = x1, by = y1;
    if (line != nullptr) {
        double fx = 0.0, fy = 0.0;
        FootOfPerpendicular(line->ends, fx, fy, x1, y1);
        if (Finite(fx, fy))
            bx = fx, by = fy;
    }
    const double kx = dx / baseWidth, ky = dy / baseHeight;
    double fx = kx, fy = ky;
    // Factors may be negative and then mirror. With dx -50 on a base width of 20, kx is -2.5: 761
    // uses it both ways and mirrors both axes, while 763 takes 2.5 for y and mirrors x alone. Type
    // 760 keeps the two factors independent.
    switch (placeType) {
    case 761: fx = kx, fy = kx; break;
    case 762: fx = ky, fy = ky; break;
    case 763: fx = kx, fy = std::fabs(kx); break;
    case 764: fx = std::fabs(ky), fy = ky; break;
    default: break;
    }
    const bool stretches = placeType >= 760 && placeType <= 764;
    // A point of a field beginning with "05" stretched, with "06" kept at its
    // distance from the frame's far sides.
    const auto stretch = [&](int how, double& qx, double& qy) {
        if (!stretches)
            return;
        if (how == 5) {
            qx *= fx;
            qy *= fy;
        } else if (how == 6) {
            // With a base width of 20 and factor 2.5 the far side moves to 50; a point at 18 lies
            // 2 before the side, so it goes to 48, where plain stretching would give 45.
            qx = fx * baseWidth - (baseWidth - qx);
            qy = fy * baseHeight - (baseHeight - qy);
        }
    };
    const auto howOf = [](const AnsiString& field) {
        // The field is read as text because the leading zero is part of the mark; the digits taken
        // as a number would not show it.
        const std::string_view f = TrimView(field);
        if (f.substr(0, 2) == "05")
            return 5;
        if (f.substr(0, 2) == "06")
            return 6;
        return 0;
    };
    int handled = 0;
    for (int i = 0; i < count; ++i) {
        TSenData& e = entries[std::size_t(i)];
        out.PrepareToPlace(e, line, nullptr);
        const TCodeDigits c = DigitsOf(e.code);
        const TCodeDigits c2 = DigitsOf(e.code2);
        double ax = e.x1, ay = e.y1, ex = e.x2, ey = e.y2;
        AddBoxAnchor(*this, c, ax, ay);
        // Skipped for arcs, whose x2 and y2 are angles, and for texts, whose second point only
        // gives the direction.
        if (e.kind != kTextEntry && e.kind != kArcEntry)
            AddBoxAnchor(*this, c2, ex, ey);
        // In the 300s the last digits choose a box point, so 308 means its top right corner and
        // must not be taken for the 8 that leaves an entry out.
        if (c.hundreds != 3 && (SkipCode(c.last2) || SkipCode(c2.last2)))
            continue;
        ++handled;
        ax *= sx, ay *= sy, ex *= sx, ey *= sy;
        switch (e.kind) {
        case kLineEntry:
            stretch(howOf(e.code), ax, ay);
            stretch(howOf(e.code2), ex, ey);
            out.Line(e, ax + bx, ay + by, ex + bx, ey + by);
            break;
        case kArcEntry: {
            stretch(howOf(e.code), ax, ay);
            const double r1 = e.r1 * sx;
            out.Arc(e, ax + bx, ay + by, std::fabs(r1), r1 < 0.0 ? e.r2 : 1.0, e.x2, e.y2, true);
            break;
        }
        case kTextEntry: {
            // An empty answer to a 25 or 26 text ends the whole placement and returns the count so
            // far, this entry included. For code 20000 an empty answer gives width 0, so just this
            // text is left out and the walk goes on.
            if (TEmitter::AskText(e, true) && e.text.empty() && SymbolCode(e.code, 5) != 20000)
                return handled;
            // Taken before the anchor is stretched, so that stretching moves the text without
            // tilting it.
            const double angle = TextAngle(ax, ay, ex, ey);
            const double width = out.TextWidthOf(e);
            if (!(width > 0.0))
                break;
            const int last = SymbolCode(e.code, 5) % 10;
            stretch(last == 5 || last == 6 ? last : 0, ax, ay);
            // The stored box is relative to the symbol's origin, because later entries add bx and
            // by themselves. Only the copy is moved, and of that only corner 1, the one corner
            // Text reads.
            textBox = out.Box(e, ax, ay, width, angle);
            TAQuad placedBox = textBox;
            placedBox.x1 += bx;
            placedBox.y1 += by;
            out.Text(e, placedBox, width, angle, out.FontColor());
            break;
        }
        default:
            break;
        }
    }
    return handled;
}

// ------------------------------------------------------- on a guide line

int TASenData::PlaceOnGuideLine(const TSymbolLine& line, double x1, double y1, double x2, double y2, double sx,
                                double sy)
{
    TEmitter out(*this);
    if (!out.Ready())
        return 0;
    TALine l = line.ends;
    double f1x = 0.0, f1y = 0.0, f2x = 0.0, f2y = 0.0;
    // The foot of the second pick is where the symbol goes; the foot of the first only settles the
    // direction. On a line from 0 to 10 with feet at 8 and 3, the second lies nearer the start, so
    // the copy is reversed and runs from 10 to 0.
    FootOfPerpendicular(l, f1x, f1y, x1, y1);
    FootOfPerpendicular(l, f2x, f2y, x2, y2);
    // The copy runs from the pick's side towards the placement.
    if (PointDistance(f2x, f2y, l.x1, l.y1) < PointDistance(f1x, f1y, l.x1, l.y1))
        SwapEnds(l);
    const double phi = Direction(l);
    int result = 0;
    // A point by its code's last two digits: 0 moved to the foot, 1 turned
    // along the line and moved; false for any other.
    const auto mapped = [&](int last2, double& qx, double& qy) {
        // Looks at the last digit alone, so 20 is moved like 0 and 21 is turned like 1. A caller
        // wanting exactly 0 or 1 must test the whole number first, as the arc and text cases do.
        const int units = last2 % 10;
        if (units == 0) {
            qx += f2x, qy += f2y;
            return true;
        }
        if (units == 1) {
            RotatePointRad(qx, qy, 0.0, 0.0, phi);
            qx += f2x, qy += f2y;
            return true;
        }
        return false;
    };
    for (int i = 0; i < count; ++i) {
        TSenData& e = entries[std::size_t(i)];
        out.PrepareToPlace(e, &line, nullptr);
        const TCodeDigits c = DigitsOf(e.code);
        const TCodeDigits c2 = DigitsOf(e.code2);
        const bool skip = SkipCode(c.last2) || SkipCode(c2.last2);
        double ax = e.x1 * sx, ay = e.y1 * sy, ex = e.x2 * sx, ey = e.y2 * sy;
        switch (e.kind) {
        case kLineEntry: {
            int took = 0;
            if (c.last2 == 10) {
                ax = l.x1, ay = l.y1;
                // 10 marks a line that begins at the guide line's start and 20 one that ends at
                // its end. The two share no bits, so collected over all entries they give 0, 10,
                // 20 or 30.
                took |= 10;
            } else if (!mapped(c.last2, ax, ay) && skip) {
                break;
            }
            if (c2.last2 == 10) {
                ex = l.x2, ey = l.y2;
                took |= 20;
            } else {
                // The result is not looked at: a second point whose code has no rule stays at its
                // merely scaled position, and the line is still put.
                mapped(c2.last2, ex, ey);
            }
            result |= took;
            out.Line(e, ax, ay, ex, ey);
            break;
        }
        case kArcEntry: {
            if (c.last2 == 0) {
                ax += f2x, ay += f2y;
            } else if (c.last2 == 1) {
                RotatePointRad(ax, ay, 0.0, 0.0, phi);
                ax += f2x, ay += f2y;
            } else if (skip) {
                break;
            }
            const double r = e.r1 * sx;
            // The sign of r1 is no flag here: a radius not above 0 after scaling puts nothing, and
            // the flatness comes from the two scales instead.
            if (!(r > 0.0))
                break;
            const double turn = c2.last2 == 1 ? phi * kDeg : 0.0;
            // Scales of 2 along x and 1 along y give a ratio of 0.5; an sx near 0 would make the
            // quotient run away, so the arc stays round.
            const double ratio = std::fabs(sx) < 1e-6 ? 1.0 : sy / sx;
            out.Arc(e, ax, ay, r, ratio, e.x2 + turn, e.y2 + turn, true);
            break;
        }
        case kTextEntry: {
            if (!(c.last2 == 0 || c.last2 == 1) && skip)
                break;
            if (c.last2 == 0 || c.last2 == 1)
                mapped(c.last2, ax, ay);
            if (c2.last2 == 0 || c2.last2 == 1)
                mapped(c2.last2, ex, ey);
            out.AskAndPlaceText(e, ax, ay, ex, ey);
            break;
        }
        default:
            break;
        }
    }
    return result;
}

// --------------------------------------------------- between two lines

int TASenData::PlaceBetweenLines(const TSymbolLine& line1, const TSymbolLine& line2, double x1, double y1,
                                 double x2, double y2, double sx, double sy)
{
    TEmitter out(*this);
    if (!out.Ready())
        return 0;
    TALine l1 = line1.ends, l2 = line2.ends;
    double cx = 0.0, cy = 0.0;
    if (!IntersectLines(cx, cy, l1, l2) || !Finite(cx, cy))
        return 0;
    if (PointDistance(cx, cy, l1.x1, l1.y1) < PointDistance(x1, y1, l1.x1, l1.y1))
        SwapEnds(l1);
    if (PointDistance(x2, y2, l2.x1, l2.y1) < PointDistance(cx, cy, l2.x1, l2.y1))
        SwapEnds(l2);
    const double theta1 = Direction(l1) * kDeg;
    const double theta2 = Direction(l2) * kDeg - 90.0;
    // The set's own direction of its second line, from its line entries.
    double own = 0.0;
    for (int i = 0; i < count; ++i) {
        const TSenData& e = entries[std::size_t(i)];
        if (e.kind != kLineEntry)
            continue;
        if (DigitsOf(e.code).last2 == 20) {
            if (e.x1 != 0.0 && e.y1 != 0.0)
                own = std::atan2(-e.y1, -e.x1) * kDeg - 90.0;
        } else if (DigitsOf(e.code2).last2 == 20) {
            if (e.x2 != 0.0 && e.y2 != 0.0)
                own = std::atan2(e.y2, e.x2) * kDeg - 90.0;
        }
    }
    int result = 0;
    // A point by the last two digits: 0 moved by the corner, 1 turned by
    // line 1's direction, 2 by line 2's less the set's own; false otherwise.
    const auto mapped = [&](int last2, double turn2, double& qx, double& qy) {
        // Nothing to turn for 0; all three rules share the move to the corner below. cx and cy are
        // captured by reference, so the move follows a corner that an earlier arc entry has
        // replaced.
        if (last2 == 0) {
        } else if (last2 == 1) {
            RotatePointDeg(qx, qy, 0.0, 0.0, theta1);
        } else if (last2 == 2) {
            RotatePointDeg(qx, qy, 0.0, 0.0, turn2);
        } else {
            return false;
        }
        qx += cx, qy += cy;
        return true;
    };
    for (int i = 0; i < count; ++i) {
        TSenData& e = entries[std::size_t(i)];
        out.PrepareToPlace(e, &line1, &line2);
        const TCodeDigits c = DigitsOf(e.code);
        const TCodeDigits c2 = DigitsOf(e.code2);
        const bool skip = SkipCode89(c.last2) || SkipCode89(c2.last2);
        double ax = e.x1 * sx, ay = e.y1 * sy, ex = e.x2 * sx, ey = e.y2 * sy;
        switch (e.kind) {
        case kLineEntry: {
            int took = 0;
            if (c.last2 == 10) {
                ax = l1.x1, ay = l1.y1;
                took |= 10;
            } else if (c.last2 == 20) {
                // The bits tell which end of the entry was tied to a line, not which line: a first
                // point gives 10 for either line and a second point gives 20.
                ax = l2.x1, ay = l2.y1;
                took |= 10;
            } else if (!mapped(c.last2, theta2 - own, ax, ay) && skip) {
                break;
            }
            if (c2.last2 == 10) {
                ex = l1.x2, ey = l1.y2;
                took |= 20;
            } else if (c2.last2 == 20) {
                ex = l2.x2, ey = l2.y2;
                took |= 20;
            } else {
                mapped(c2.last2, theta2 - own, ex, ey);
            }
            result |= took;
            out.Line(e, ax, ay, ex, ey);
            break;
        }
        case kArcEntry: {
            if (c.last2 == 4) {
                // Where both lines, each moved towards its picked side by
                // the entry's x1 and y1, cross; it stands for the corner
                // from here on.
                TALine m1 = l1, m2 = l2, o1, o2;
                const int s1 = SideOfLine(l1, x1, y1);
                const int s2 = SideOfLine(l2, x2, y2);
                if (s1 == -1)
                    SwapEnds(m1);
                if (s2 == -1)
                    SwapEnds(m2);
                double qx = 0.0, qy = 0.0;
                if (!OffsetLine(m1, o1, s1 * ax) || !OffsetLine(m2, o2, s2 * ay) ||
                    !IntersectLines(qx, qy, o1, o2) || !Finite(qx, qy))
                    break;
                cx = qx, cy = qy;
                ax = qx, ay = qy;
            } else if (!mapped(c.last2, theta2 - own, ax, ay) && skip) {
                break;
            }
            const double r = e.r1 * sx;
            if (!(r > 0.0))
                break;
            double start = e.x2, end = e.y2;
            // The ends can turn separately, so an arc joining the two lines opens or closes with
            // the angle between them: 0 to 90 degrees with code 3 and a turn of 30 becomes 0 to
            // 120.
            switch (c2.last2) {
            case 1: start += theta1, end += theta1; break;
            case 2: start += theta2 - own; break;
            case 3: end += theta2 - own; break;
            case 4: start += theta2 - own, end += theta2 - own; break;
            default: break;
            }
            const double ratio = std::fabs(sx) < 1e-6 ? 1.0 : sy / sx;
            out.Arc(e, ax, ay, r, ratio, start, end, true);
            break;
        }
        case kTextEntry: {
            if (skip)
                break;
            if (c.last2 == 1 || c.last2 == 2)
                mapped(c.last2, theta2, ax, ay);
            if (c2.last2 == 1 || c2.last2 == 2)
                mapped(c2.last2, theta2, ex, ey);
            TEmitter::AskText(e, false);
            // Read from the second point to the first, the reverse of the other generators; the
            // text is still anchored at its first point.
            const double angle = TextAngle(ex, ey, ax, ay);
            const double width = out.TextWidthOf(e);
            // An empty text ends the placement with what it earned so far.
            if (!(width > 0.0))
                return result;
            out.Text(e, out.Box(e, ax, ay, width, angle), width, angle, out.FontColor());
            break;
        }
        default:
            break;
        }
    }
    return result;
}
