/*
 * Draws 24 x 24 pictures for user actions and strips menu captions down to plain text. An action
 * id goes either to the File toolbar's own icons or to a large switch that paints on a transparent
 * image through a small helper around QPainter. An action without a picture comes out as a null
 * image. Painting on a QImage works on any thread, so one object paints those pictures in the
 * background and joins its thread before it hands one out. Icons and pixmaps belong to the GUI
 * thread, so the File toolbar's pictures stay out of the background run.
 */
#include "shell/actionglyphs.h"
#include "shell/fileicons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <system_error>

namespace {

// Side of the square picture in pixels. The coordinates in Paint are literals written for 24, so
// another value would only change the canvas and the size asked of the File toolbar's icons; the
// drawings would not scale with it.
constexpr int kSize = 24;

// The colours the pictures share: the pen of existing figures, the figure a
// tool makes, what the user points at, fills, faces and what is removed.
const QColor kInk(45, 45, 45);
const QColor kFigure(25, 85, 200);
const QColor kMade(205, 60, 30);
const QColor kPoint(30, 150, 60);
const QColor kFill(140, 190, 245);
const QColor kFace(245, 185, 70);
const QColor kGone(200, 30, 30);
const QColor kShade(165, 165, 165);

using Points = std::initializer_list<QPointF>;

// Drawing on the 24 x 24 picture in its own pixel coordinates.
class Glyph {
public:
    // Keeps a reference only, so the painter must outlive this object. Each drawing method sets
    // the pen it needs, and the brush too where a shape has an inside, so calls can follow one
    // another in any order without taking over the last one's colours.
    explicit Glyph(QPainter& painter) : p_(painter) {}

    // Round caps reach half the pen's width beyond a and b. A line of width 2 that ends at x = 20
    // colours pixels up to 21, which matters near the picture's edge.
    void Line(QPointF a, QPointF b, const QColor& c, double w = 1.6, Qt::PenStyle style = Qt::SolidLine)
    {
        p_.setPen(QPen(c, w, style, Qt::RoundCap, Qt::RoundJoin));
        p_.drawLine(a, b);
    }
    void Dashed(QPointF a, QPointF b, const QColor& c, double w = 1.2)
    {
        // The ends are flat because round caps would lengthen each dash by the pen's width and
        // nearly close the gaps.
        QPen pen(c, w, Qt::CustomDashLine, Qt::FlatCap);
        // Qt counts dash lengths in pen widths, not pixels. At the default width of 1.2 this gives
        // dashes of 2.4 and gaps of 1.8 pixels, and a wider pen stretches both.
        pen.setDashPattern({2.0, 1.5});
        p_.setPen(pen);
        p_.drawLine(a, b);
    }
    void DashDot(QPointF a, QPointF b, const QColor& c, double w = 1.2)
    {
        QPen pen(c, w, Qt::CustomDashLine, Qt::FlatCap);
        // Dash, gap, dot, gap, again in pen widths: at 1.2 that is 4.8, 1.8, 1.2 and 1.8 pixels.
        // The dot is a dash as long as the pen is wide, so with flat ends it comes out square.
        pen.setDashPattern({4.0, 1.5, 1.0, 1.5});
        p_.setPen(pen);
        p_.drawLine(a, b);
    }
    void Polyline(Points pts, const QColor& c, double w = 1.6)
    {
        p_.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The brush is cleared along with the pen because an earlier call may have left a fill
        // set. The methods that draw bare outlines all do this, so none of them depends on what
        // was drawn before.
        p_.setBrush(Qt::NoBrush);
        p_.drawPolyline(QPolygonF(QList<QPointF>(pts)));
    }
    // The last point is joined back to the first, which Polyline does not do. The same five points
    // give an open figure in EditOpenPathAction and a closed one in EditClosePathAction.
    void Outline(Points pts, const QColor& c, double w = 1.6)
    {
        p_.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.setBrush(Qt::NoBrush);
        p_.drawPolygon(QPolygonF(QList<QPointF>(pts)));
    }
    void DashedOutline(Points pts, const QColor& c, double w = 1.2)
    {
        QPen pen(c, w, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({2.0, 1.5});
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        p_.drawPolygon(QPolygonF(QList<QPointF>(pts)));
    }
    void Filled(Points pts, const QColor& fill, const QColor& edge, double w = 1.2)
    {
        // A default QColor() is invalid and stands for "no edge" here. It has to become Qt::NoPen,
        // because a pen built from an invalid colour would still draw a line.
        p_.setPen(edge.isValid() ? QPen(edge, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
        p_.setBrush(fill);
        p_.drawPolygon(QPolygonF(QList<QPointF>(pts)));
    }
    // An invalid edge or fill leaves that part out, so Box(r, colour) is a bare frame. The frame's
    // pen is centred on the rectangle's sides: {2, 2, 20, 20} at width 1.4 colours from 1.3 to
    // 22.7, still inside the picture.
    void Box(QRectF r, const QColor& edge, const QColor& fill = QColor(), double w = 1.4)
    {
        p_.setPen(edge.isValid() ? QPen(edge, w) : QPen(Qt::NoPen));
        p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p_.drawRect(r);
    }
    void DashedBox(QRectF r, const QColor& c, double w = 1.2)
    {
        QPen pen(c, w, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({2.0, 1.5});
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(r);
    }
    void Circle(QPointF c, double r, const QColor& edge, const QColor& fill = QColor(), double w = 1.6)
    {
        p_.setPen(edge.isValid() ? QPen(edge, w) : QPen(Qt::NoPen));
        p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p_.drawEllipse(c, r, r);
    }
    // Takes half widths, not full ones: rx 10 and ry 6 about (12, 12) span x from 2 to 22 and y
    // from 6 to 18, which is where DrawEllipseAction sets its two dots at x 2 and 22.
    void Ellipse(QPointF c, double rx, double ry, const QColor& edge, double w = 1.6)
    {
        p_.setPen(QPen(edge, w));
        p_.setBrush(Qt::NoBrush);
        p_.drawEllipse(c, rx, ry);
    }
    // An arc of the circle about c, angles in degrees counterclockwise from +x.
    void Arc(QPointF c, double r, double start, double span, const QColor& col, double w = 1.6,
             Qt::PenStyle style = Qt::SolidLine)
    {
        QPen pen(col, w, style, Qt::RoundCap);
        // The style alone says only that some custom pattern is used, so the pattern has to be
        // given here. The other styles bring their own and must not be overwritten.
        if (style == Qt::CustomDashLine)
            pen.setDashPattern({2.0, 1.5});
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree, so a span of 42 is passed as 672. A
        // positive span runs counterclockwise on the screen although y grows downwards, and the
        // arc needs its bounding square, hence the 2 * r sides.
        p_.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(start * 16), int(span * 16));
    }
    // A point a tool takes: a small filled disc.
    void Dot(QPointF c, const QColor& col = kPoint, double r = 2.0)
    {
        p_.setPen(Qt::NoPen);
        p_.setBrush(col);
        p_.drawEllipse(c, r, r);
    }
    // A mark on a place: a small cross of lines.
    void Plus(QPointF c, double r, const QColor& col, double w = 1.4)
    {
        Line(c - QPointF(r, 0), c + QPointF(r, 0), col, w);
        Line(c - QPointF(0, r), c + QPointF(0, r), col, w);
    }
    // r is measured along the axes, not along the arms. About (12, 12) with r 7 the ends lie at 5
    // and 19, and each arm is about 9.9 long.
    void Cross(QPointF c, double r, const QColor& col, double w = 2.2)
    {
        Line(c + QPointF(-r, -r), c + QPointF(r, r), col, w);
        Line(c + QPointF(r, -r), c + QPointF(-r, r), col, w);
    }
    void Arrow(QPointF a, QPointF b, const QColor& col, double w = 1.6, double head = 4.0)
    {
        Line(a, b, col, w);
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        // Dividing by a zero length would give no usable direction, so an arrow whose ends
        // coincide keeps only the line drawn above and gets no head.
        if (len <= 0)
            return;
        const QPointF u = d / len;
        const QPointF n(-u.y(), u.x());
        // u points along the arrow and n across it. The tip lies 1 pixel beyond b, the base lies
        // head pixels behind b, and the half width is 0.6 * head. From (12, 21) to (12, 3) with
        // head 7 the tip is at (12, 2) and the base runs from (7.8, 10) to (16.2, 10). Leave that
        // extra pixel free when placing b near an edge.
        Filled({b + u * 1.0, b - u * head + n * head * 0.6, b - u * head - n * head * 0.6}, col, QColor());
    }
    // Arrow heads at both ends of a measure.
    void Measure(QPointF a, QPointF b, const QColor& col)
    {
        // Arrow makes one head only, so the measure is two arrows that start back to back in the
        // middle. Both tips reach 1 pixel past a and b, so callers place the ends slightly inside
        // the span they want to show.
        Arrow((a + b) / 2, a, col, 1.2, 3.5);
        Arrow((a + b) / 2, b, col, 1.2, 3.5);
    }
    void Text(QRectF r, const QString& text, const QColor& col, int pixelSize, bool bold = true)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        // The size is set in pixels, not points, so letters keep their size within the 24 pixel
        // picture whatever the screen's resolution.
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        // If the named family is not installed, the hint steers Qt to another sans serif font. The
        // letters may then differ a little in width, and the centring in r keeps them in place.
        font.setStyleHint(QFont::SansSerif);
        p_.setFont(font);
        p_.setPen(col);
        p_.drawText(r, Qt::AlignCenter, text);
    }
    // As with Box, an invalid colour drops the stroke and an invalid fill leaves the inside empty.
    // Both are set on each call, so an open curve is not filled by a brush left from an earlier
    // shape.
    void Path(const QPainterPath& path, const QColor& col, double w = 1.6, const QColor& fill = QColor())
    {
        p_.setPen(col.isValid() ? QPen(col, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
        p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p_.drawPath(path);
    }
    // Gives Hatch the painter for clipping, which the drawing methods do not offer. Whoever
    // changes the painter's state through it has to put it back, since the rest of the picture is
    // drawn with the same painter.
    QPainter& Painter() { return p_; }

private:
    QPainter& p_;
};

// Pictures several actions share a part of.
void ArrowCursor(Glyph& g, QPointF at, double scale = 1.0)
{
    // The offsets are relative to the tip at (0, 0), so "at" is where the cursor points. It
    // reaches 10 to the right and 16 down: with its tip at (14, 12) it would run off the picture,
    // and scale 0.7 brings its lowest point to 23.2. The outline's width is not scaled.
    auto pt = [&](double x, double y) { return at + QPointF(x, y) * scale; };
    g.Filled({pt(0, 0), pt(0, 14), pt(3.5, 10.5), pt(6, 16), pt(8, 15), pt(5.5, 9.5), pt(10, 9.5)}, Qt::white, kInk,
             1.2);
}

void Magnifier(Glyph& g)
{
    // The lens has a fill, so it hides whatever was drawn beneath it. Marks inside the lens, such
    // as a plus or a minus, must be drawn after this call and centred on (10, 10).
    g.Circle({10, 10}, 6.5, kInk, QColor(225, 240, 255), 2.0);
    g.Line({15, 15}, {21, 21}, kInk, 3.0);
}

void Sheet(Glyph& g, QRectF r, const QColor& fill = Qt::white)
{
    g.Box(r, kInk, fill, 1.2);
}

// Three sheets seen from the side; narrow leaves room on the right for a
// mark.
void Layers(Glyph& g, const QColor& top = kFill, bool narrow = false)
{
    // r is the right corner of the sheets and m the middle between it and the left corner at 2.
    // The wide form gives 22 and 12, the narrow one 16 and 9, which frees the columns beyond 16
    // for the arrows of the layer moves: at x = 20 with head 4 they start at 17.6.
    const double r = narrow ? 16 : 22;
    const double m = (2 + r) / 2;
    // Drawn from the lowest sheet to the highest, each 4 pixels above the last. The order makes
    // the upper sheets cover the lower ones, and turned round the stack would look seen from
    // below.
    g.Filled({{2, 15}, {m, 11}, {r, 15}, {m, 19}}, QColor(220, 220, 220), kInk);
    g.Filled({{2, 11}, {m, 7}, {r, 11}, {m, 15}}, QColor(235, 235, 235), kInk);
    g.Filled({{2, 7}, {m, 3}, {r, 7}, {m, 11}}, top, kInk);
}

void Clipboard(Glyph& g)
{
    g.Box({4, 4, 16, 18}, QColor(120, 80, 30), QColor(215, 170, 100), 1.2);
    // The clip comes after the board because it overlaps the board's upper edge, from y 4 to 6,
    // and has to hide it.
    g.Box({7, 2, 10, 4}, kInk, QColor(200, 200, 200), 1.0);
    g.Box({7, 8, 10, 12}, kShade, Qt::white, 1.0);
}

void Printer(Glyph& g)
{
    g.Box({6, 2, 12, 7}, kInk, Qt::white, 1.2);
    g.Box({2, 9, 20, 9}, kInk, QColor(190, 195, 205), 1.2);
    // The lower sheet is drawn last because it starts at y 15, inside the body that reaches down
    // to 18, and should appear in front of it. Marks that callers add on this sheet must come
    // after this call.
    g.Box({6, 15, 12, 7}, kInk, Qt::white, 1.2);
}

void Node(Glyph& g, QPointF c, const QColor& fill = kFill)
{
    g.Circle(c, 3.2, kInk, fill, 1.3);
}

void Dimension(Glyph& g)
{
    g.Line({3.5, 6}, {3.5, 20}, kInk, 1.4);
    g.Line({20.5, 6}, {20.5, 20}, kInk, 1.4);
    // The measure ends at 4 and 20, and Arrow pushes the tips out to 3 and 21. They thereby touch
    // the two upright lines at 3.5 and 20.5.
    g.Measure({4, 11}, {20, 11}, kFigure);
}

void StackOfSquares(Glyph& g, bool topFirst)
{
    // The squares overlap, and a later one covers an earlier one, so the last one drawn lies on
    // top. topFirst gives the highlight colour to that last square; otherwise the first square, at
    // the bottom of the pile, gets it. The middle one stays grey either way.
    g.Box({3, 3, 11, 11}, kInk, topFirst ? QColor(230, 230, 230) : kFill, 1.2);
    g.Box({7, 7, 11, 11}, kInk, QColor(200, 200, 200), 1.2);
    g.Box({11, 11, 11, 11}, kInk, topFirst ? kFill : QColor(230, 230, 230), 1.2);
}

void Hatch(Glyph& g, QRectF r, const QColor& col)
{
    QPainter& p = g.Painter();
    // Saves the state so that the clip set next applies to the hatch lines only. Without the
    // matching restore, the rest of the picture would be cut to r.
    p.save();
    p.setClipRect(r);
    // Each line rises at 45 degrees and so moves right by the height of r. Starting one height to
    // the left of r covers the upper left corner as well. For {3, 3, 18, 18} x runs from -15 to 17
    // in steps of 4, which makes nine lines, and the clip cuts off what lies outside.
    for (double x = r.left() - r.height(); x < r.right(); x += 4)
        g.Line({x, r.bottom()}, {x + r.height(), r.top()}, col, 1.0);
    p.restore();
    // The frame comes after the restore because half of its pen lies outside r, and the clip would
    // have shaved that half off.
    g.Box(r, kInk, QColor(), 1.2);
}

void Pencil(Glyph& g, QPointF tip)
{
    // The body extends 12 to the right of the tip and 12 above it, so a tip at (11, 22) puts the
    // far end at x 23 and y 10. The tip is the lowest and leftmost point.
    g.Filled({tip, tip + QPointF(2, -5), tip + QPointF(9, -12), tip + QPointF(12, -9), tip + QPointF(5, -2)},
             QColor(240, 190, 60), kInk, 1.0);
}

// Draws the picture of an action; false when the action has none.
bool Paint(TActionId id, Glyph& g)
{
    using A = TActionId;
    // Within a case, later calls cover earlier ones, so their order is part of the picture. A case
    // that draws has to end with return true: on false the caller throws the image away, and
    // without a return the next action's picture would be painted on top.
    switch (id) {
    // ------------------------------------------------------------ files
    case A::FileNew1:
    case A::FileOpen1:
    case A::FileSave1:
    case A::FileSaveAs1:
    case A::FileClose1:
        // PaintActionGlyph and the background run both sort these five ids out before they get
        // here, using the list in FileToolbarIcon. The two lists belong together: an id taken out
        // of that one alone would end here and have no picture.
        return false;  // the File toolbar's own pictures (fileicons)
    case A::FileNewPerperSizeAction:
        Sheet(g, {5, 2, 14, 20});
        g.Measure({3, 22}, {21, 22}, kFigure);
        return true;
    case A::FilePrinterSetupAction:
        Printer(g);
        g.Circle({18, 18}, 3.5, kMade, Qt::white, 1.6);
        return true;
    case A::FileCuttingPlotterAction:
        Sheet(g, {2, 6, 20, 14});
        // The path is built inside a lambda because a variable initialised directly in a case,
        // without braces around it, would be jumped over by the later cases, which C++ does not
        // allow.
        g.Path([] {
            QPainterPath path;
            path.moveTo(5, 16);
            path.cubicTo(8, 8, 14, 20, 19, 10);
            return path;
        }(), kMade, 1.4);
        g.Filled({{16, 1}, {20, 5}, {14, 11}, {12, 9}}, kShade, kInk, 1.0);
        return true;
    // ------------------------------------------------------- edit commands
    case A::EditUndoAction:
    case A::EditRedoAction: {
        // Redo is undo mirrored about the picture's middle, so each x of one is 24 minus the x of
        // the other: 19 and 5, 22 and 2, 6 and 18. A change to one side needs the same change on
        // the other.
        const bool undo = id == A::EditUndoAction;
        QPainterPath path;
        path.moveTo(undo ? 19 : 5, 19);
        path.cubicTo(undo ? 22 : 2, 10, undo ? 12 : 12, 4, undo ? 6 : 18, 10);
        g.Path(path, kFigure, 2.2);
        const QPointF head = undo ? QPointF(6, 10) : QPointF(18, 10);
        // The sign mirrors the arrow head about its own x. Undo gets the corners (3, 12), (11, 8)
        // and (8, 16), redo gets (21, 12), (13, 8) and (16, 16).
        const double s = undo ? 1 : -1;
        g.Filled({head + QPointF(-3 * s, 2), head + QPointF(5 * s, -2), head + QPointF(2 * s, 6)}, kFigure, QColor());
        return true;
    }
    case A::EditCut1:
        g.Circle({7, 18}, 3.2, kInk, QColor(), 1.8);
        g.Circle({17, 18}, 3.2, kInk, QColor(), 1.8);
        g.Line({9, 15.5}, {16, 2}, kInk, 1.8);
        g.Line({15, 15.5}, {8, 2}, kInk, 1.8);
        return true;
    case A::EditCopy1:
        Sheet(g, {3, 3, 11, 14}, QColor(235, 235, 235));
        Sheet(g, {10, 7, 11, 14});
        g.Line({12.5, 11}, {18.5, 11}, kShade, 1.0);
        g.Line({12.5, 14}, {18.5, 14}, kShade, 1.0);
        return true;
    case A::EditPaste1:
        Clipboard(g);
        return true;
    case A::EditPaste2:
        Clipboard(g);
        g.Plus({17, 17}, 5, kMade, 1.8);
        return true;
    case A::EditDeleteAction:
        g.Cross({12, 12}, 7, kGone, 3.0);
        return true;
    case A::EditGroupAction:
        g.Box({5, 5, 6, 6}, kInk, kFill, 1.2);
        g.Circle({15.5, 15.5}, 3.5, kInk, kFill, 1.2);
        g.Box({2, 2, 20, 20}, kFigure, QColor(), 1.4);
        return true;
    case A::EditReGroupAction:
        g.Box({5, 5, 6, 6}, kInk, kFill, 1.2);
        g.Circle({15.5, 15.5}, 3.5, kInk, kFill, 1.2);
        g.DashedBox({2, 2, 20, 20}, kGone, 1.4);
        return true;
    case A::EditReBlockAction:
        g.Filled({{4, 9}, {12, 5}, {20, 9}, {12, 13}}, kFill, kInk);
        g.Filled({{4, 9}, {12, 13}, {12, 21}, {4, 17}}, QColor(90, 140, 210), kInk);
        g.Filled({{12, 13}, {20, 9}, {20, 17}, {12, 21}}, QColor(60, 110, 190), kInk);
        g.Line({2, 22}, {22, 2}, kGone, 2.2);
        return true;
    case A::EditOrderTopAction:
        StackOfSquares(g, true);
        return true;
    case A::EditOrderBottomAction:
        StackOfSquares(g, false);
        return true;
    case A::EditOrderTopMojiAction:
        g.Box({2, 8, 14, 14}, kInk, kFill, 1.2);
        g.Text({6, 0, 18, 18}, QStringLiteral("A"), kMade, 16);
        return true;
    case A::EditOrderTopCutLineAction:
        g.Box({2, 8, 14, 14}, kInk, kFill, 1.2);
        g.Text({0, 0, 14, 14}, QStringLiteral("A"), kMade, 12);
        g.Line({8, 20}, {22, 6}, kMade, 2.0);
        return true;
    case A::EditTextUpAction:
        g.Text({0, 2, 16, 20}, QStringLiteral("A"), kInk, 17);
        g.Arrow({19, 20}, {19, 3}, kMade, 1.8);
        return true;
    case A::EditTextDownAction:
        g.Text({0, 6, 14, 16}, QStringLiteral("A"), kInk, 11);
        g.Arrow({19, 3}, {19, 20}, kMade, 1.8);
        return true;
    case A::EditTextToStringsAction:
        g.Text({0, 3, 24, 18}, QStringLiteral("A B"), kInk, 12);
        g.Line({12, 2}, {12, 22}, kMade, 1.4);
        return true;
    case A::EditZukeiToPathAction:
        g.Text({0, 0, 24, 22}, QStringLiteral("A"), kInk, 20, false);
        g.Dot({5, 20}, kMade, 1.8);
        g.Dot({12, 3}, kMade, 1.8);
        g.Dot({19, 20}, kMade, 1.8);
        return true;
    case A::EditSelectAllAction:
        g.DashedBox({1.5, 1.5, 21, 21}, kInk);
        g.Box({5, 5, 6, 6}, kMade, kFill, 1.2);
        g.Circle({16, 8}, 3, kMade, kFill, 1.2);
        g.Line({5, 18}, {19, 15}, kMade, 1.6);
        return true;
    case A::EditSelectSaveAction:
        g.Box({3, 3, 12, 12}, kMade, kFill, 1.2);
        g.Arrow({12, 14}, {19, 21}, kFigure, 1.8);
        return true;
    case A::EditSelectLoadAction:
        g.Box({9, 9, 12, 12}, kMade, kFill, 1.2);
        g.Arrow({3, 3}, {10, 10}, kFigure, 1.8);
        return true;
    case A::EditSelectTextAction:
        ArrowCursor(g, {3, 2});
        Pencil(g, {11, 22});
        return true;
    case A::EditArrangementOfRapLineAction:
        g.Line({2, 10}, {16, 10}, kInk, 1.6);
        g.Line({8, 14}, {22, 14}, kInk, 1.6);
        g.Line({2, 19}, {22, 19}, kMade, 2.0);
        return true;
    case A::EditSameOfLineAction:
        g.Line({2, 6}, {22, 6}, kInk, 1.6);
        g.Line({2, 12}, {22, 12}, kInk, 1.6);
        g.Line({2, 18}, {22, 18}, kMade, 2.4);
        g.Cross({18, 12}, 2.5, kGone, 1.6);
        return true;
    case A::EditArcToPolygonAction:
        g.Arc({12, 16}, 9, 0, 180, kInk, 1.6);
        // The inner corners lie about 9 from (12, 16), the radius of the arc above: (9, 7.5) is
        // 9.0 away and (5, 10) is 9.2. The polygon's sides therefore follow the arc as chords.
        // Moving the arc means moving these corners too.
        g.Filled({{3, 16}, {5, 10}, {9, 7.5}, {15, 7.5}, {19, 10}, {21, 16}}, kFill, kMade, 1.2);
        return true;
    case A::EditPoygonToFaceAction:
        g.Filled({{2, 18}, {6, 6}, {12, 10}}, kFill, kInk);
        g.Arrow({11, 15}, {15, 15}, kInk, 1.4, 3);
        g.Filled({{14, 20}, {17, 6}, {22, 12}, {22, 20}}, kFace, kInk);
        return true;
    case A::EditOpenPathAction:
        g.Polyline({{10, 4}, {3, 12}, {10, 20}, {20, 20}, {20, 4}}, kFigure, 1.8);
        g.Dot({10, 4}, kMade);
        g.Dot({20, 4}, kMade);
        return true;
    case A::EditClosePathAction:
        g.Outline({{10, 4}, {3, 12}, {10, 20}, {20, 20}, {20, 4}}, kFigure, 1.8);
        // Covers the side that Outline has added between the last point and the first, to bring
        // out the closing edge. EditOpenPathAction has the same points and leaves this side empty.
        g.Line({10, 4}, {20, 4}, kMade, 2.2);
        return true;
    case A::EditSplitPathAction:
        g.Polyline({{2, 18}, {7, 6}}, kFigure, 1.8);
        g.Polyline({{10, 6}, {14, 18}}, kFigure, 1.8);
        g.Polyline({{17, 18}, {22, 6}}, kFigure, 1.8);
        // The dots sit in the middle of the gaps between the pieces: 8.5 lies between 7 and 10,
        // and 15.5 between 14 and 17.
        g.Dot({8.5, 6}, kMade, 1.6);
        g.Dot({15.5, 18}, kMade, 1.6);
        return true;
    case A::EditCompositionPathAction:
        g.Circle({9, 12}, 6, kFigure, kFill, 1.4);
        g.Box({11, 6, 11, 12}, kFigure, kFill, 1.4);
        g.Plus({12, 20}, 3, kMade, 1.6);
        return true;
    case A::EditSaveMetaFile:
        Sheet(g, {4, 2, 16, 20});
        g.Circle({10, 9}, 3, kFigure, QColor(), 1.4);
        g.Line({7, 17}, {17, 13}, kMade, 1.6);
        return true;
    case A::EditSelectAction:
        ArrowCursor(g, {3, 2});
        g.Box({13, 13, 8, 8}, kMade, kFill, 1.2);
        return true;
    // ----------------------------------------- line tools and line editing
    case A::DrawLineAction:
        g.Line({4, 20}, {20, 4}, kFigure, 2.0);
        g.Dot({4, 20}, kMade, 2.4);
        g.Dot({20, 4}, kMade, 2.4);
        return true;
    case A::DrawPolyLineAction:
        g.Polyline({{3, 20}, {8, 6}, {15, 17}, {21, 4}}, kFigure, 1.8);
        for (const QPointF& p : {QPointF(3, 20), QPointF(8, 6), QPointF(15, 17), QPointF(21, 4)})
            g.Dot(p, kMade, 1.9);
        return true;
    case A::DrawDoubleLineAction:
        g.Line({3, 16}, {16, 3}, kFigure, 1.8);
        g.Line({8, 21}, {21, 8}, kFigure, 1.8);
        return true;
    case A::DrawBezierAction: {
        g.Line({3, 20}, {6, 4}, kShade, 1.0);
        g.Line({21, 20}, {18, 4}, kShade, 1.0);
        QPainterPath path;
        path.moveTo(3, 20);
        path.cubicTo(6, 4, 18, 4, 21, 20);
        g.Path(path, kFigure, 1.8);
        for (const QPointF& p : {QPointF(3, 20), QPointF(6, 4), QPointF(18, 4), QPointF(21, 20)})
            g.Dot(p, kMade, 1.8);
        return true;
    }
    case A::DrawPolyBezierAction: {
        QPainterPath path;
        path.moveTo(2, 18);
        path.cubicTo(4, 4, 10, 4, 12, 12);
        // The second curve begins where the first ended, at (12, 12). Its first control point (14,
        // 20) mirrors the control point (10, 4) about that place, and this keeps the bend smooth;
        // moving only one of the two would put a corner there.
        path.cubicTo(14, 20, 20, 20, 22, 6);
        g.Path(path, kFigure, 1.8);
        for (const QPointF& p : {QPointF(2, 18), QPointF(12, 12), QPointF(22, 6)})
            g.Dot(p, kMade, 1.9);
        return true;
    }
    case A::DrawTePolyBezierAction: {
        QPainterPath path;
        path.moveTo(2, 14);
        path.cubicTo(5, 6, 7, 20, 10, 12);
        path.cubicTo(12, 6, 14, 16, 16, 11);
        g.Path(path, kFigure, 1.8);
        Pencil(g, {14, 14});
        return true;
    }
    case A::DrawCenterLineAction:
        g.Line({3, 4}, {21, 8}, kInk, 1.6);
        g.Line({3, 20}, {21, 16}, kInk, 1.6);
        g.DashDot({1, 12}, {23, 12}, kMade, 1.6);
        return true;
    case A::EditVTrimAction:
        g.Polyline({{3, 20}, {12, 5}, {21, 20}}, kFigure, 1.8);
        g.Dashed({12, 5}, {14.5, 1}, kShade);
        g.Dashed({12, 5}, {9.5, 1}, kShade);
        g.Dot({12, 5}, kMade, 2.2);
        return true;
    case A::EditTrimAction:
        g.Line({16, 2}, {16, 22}, kInk, 1.6);
        g.Line({2, 12}, {16, 12}, kFigure, 2.0);
        g.Dashed({16, 12}, {23, 12}, kShade, 1.6);
        g.Dot({16, 12}, kMade, 2.2);
        return true;
    case A::EditDrawOffsetAction:
        g.Line({3, 15}, {15, 3}, kInk, 1.6);
        g.Line({9, 21}, {21, 9}, kMade, 1.8);
        g.Arrow({9, 9}, {14, 14}, kPoint, 1.3, 3.5);
        return true;
    case A::EditDelLineAction:
        g.Line({2, 12}, {22, 12}, kFigure, 2.0);
        g.Cross({12, 12}, 5, kGone, 2.4);
        return true;
    case A::EditArcTrimAction:
        g.Line({14, 2}, {14, 22}, kInk, 1.6);
        g.Arc({12, 14}, 9, 90, 180, kFigure, 2.0);
        // Completes the circle: the solid arc goes from 90 degrees through the left side to 270,
        // and this dashed one from -90 through the right side to 90. Centre and radius must be the
        // same in both.
        g.Arc({12, 14}, 9, -90, 180, kShade, 1.4, Qt::CustomDashLine);
        return true;
    case A::DrawHatchAction:
        Hatch(g, {3, 3, 18, 18}, kFigure);
        return true;
    case A::EditSenhenAction:
        g.Polyline({{2, 12}, {7, 12}, {9, 6}, {12, 18}, {15, 6}, {17, 12}, {22, 12}}, kFigure, 1.8);
        g.Dot({2, 12}, kMade, 1.8);
        g.Dot({22, 12}, kMade, 1.8);
        return true;
    // ------------------------------------------------------ circles, points
    case A::DrawCircleAction:
        g.Circle({12, 12}, 9, kFigure, QColor(), 1.8);
        g.Dot({12, 12}, kMade, 2.2);
        return true;
    case A::DrawEllipseAction:
        g.Ellipse({12, 12}, 10, 6, kFigure, 1.8);
        g.Dot({2, 12}, kMade, 1.9);
        g.Dot({22, 12}, kMade, 1.9);
        return true;
    case A::DrawArc3Action:
        g.Arc({12, 16}, 9, 0, 180, kFigure, 1.8);
        g.Dot({3, 16}, kMade, 1.9);
        g.Dot({12, 7}, kMade, 1.9);
        g.Dot({21, 16}, kMade, 1.9);
        return true;
    case A::DrawArcAction:
        g.Arc({6, 18}, 14, 0, 90, kFigure, 1.8);
        g.Line({6, 18}, {20, 18}, kShade, 1.0);
        g.Line({6, 18}, {6, 4}, kShade, 1.0);
        g.Dot({6, 18}, kMade, 2.2);
        return true;
    case A::DrawArcSetupPosAction:
        g.Circle({12, 12}, 8, kFigure, QColor(), 1.8);
        g.Plus({12, 12}, 11, kMade, 1.2);
        return true;
    case A::DrawTenAction:
        g.Plus({12, 12}, 9, kMade, 1.4);
        g.Dot({12, 12}, kFigure, 3.6);
        return true;
    // ------------------------------------------------------- boxes, texts
    case A::DrawBoxAction:
        g.Box({4, 6, 16, 12}, kFigure, QColor(), 1.8);
        g.Dot({4, 18}, kMade, 2.2);
        g.Dot({20, 6}, kMade, 2.2);
        return true;
    case A::DrawBoxSetupPosAction:
        g.Outline({{12, 3}, {20.5, 9.2}, {17.3, 19.3}, {6.7, 19.3}, {3.5, 9.2}}, kFigure, 1.8);
        g.Plus({12, 12}, 4, kMade, 1.4);
        return true;
    case A::DrawTextAction:
        g.Text({0, 0, 24, 24}, QStringLiteral("A"), kFigure, 23);
        return true;
    case A::EditTextAction:
        g.Text({0, 0, 16, 20}, QStringLiteral("A"), kFigure, 16);
        Pencil(g, {10, 22});
        return true;
    case A::DrawSunpouAction:
        Dimension(g);
        return true;
    case A::SunpouHenkouAction:
        Dimension(g);
        g.Box({13, 14, 9, 9}, kMade, Qt::white, 1.2);
        g.Line({15, 18.5}, {20, 18.5}, kMade, 1.4);
        return true;
    case A::SetSunpouAction:
        Dimension(g);
        g.Circle({12, 18}, 3.5, kMade, Qt::white, 1.6);
        return true;
    // ------------------------------------------------------------ polygons
    case A::DrawTenPolygonAction:
        g.Filled({{3, 19}, {8, 4}, {21, 8}, {17, 20}}, kFill, kFigure, 1.4);
        for (const QPointF& p : {QPointF(3, 19), QPointF(8, 4), QPointF(21, 8), QPointF(17, 20)})
            g.Dot(p, kMade, 2.0);
        return true;
    case A::DrawSenPolygonAction:
        g.Filled({{3, 19}, {8, 4}, {21, 8}, {17, 20}}, kFill, kFigure, 1.4);
        g.Line({8, 4}, {21, 8}, kMade, 2.6);
        return true;
    case A::DrawEnPolygonAction:
        g.Circle({12, 12}, 9, kInk, kFill, 1.6);
        g.Plus({12, 12}, 4, kMade, 1.8);
        return true;
    case A::DrawRectPolygonAction:
        g.Box({3, 5, 18, 14}, kFigure, kFill, 1.4);
        return true;
    case A::DrawPlygonLineAction:
        g.Filled({{2, 17}, {17, 2}, {22, 7}, {7, 22}}, kFill, kFigure, 1.2);
        // The dots mark the middles of the band's two short ends: (4.5, 19.5) lies halfway between
        // (2, 17) and (7, 22). They trace the centre line of the band.
        g.Dot({4.5, 19.5}, kMade, 2.0);
        g.Dot({19.5, 4.5}, kMade, 2.0);
        return true;
    case A::DrawOffsetSenPolygonAction:
        g.Filled({{3, 14}, {21, 14}, {21, 20}, {3, 20}}, kFill, QColor());
        g.Line({3, 14}, {21, 14}, kInk, 2.0);
        g.Arrow({12, 5}, {12, 12}, kMade, 1.4, 3.5);
        return true;
    case A::DrawOffsetSenPolygon2Action:
        g.Filled({{3, 11}, {21, 11}, {21, 18}, {3, 18}}, kFill, QColor());
        g.Line({3, 11}, {21, 11}, kFigure, 1.4);
        g.Dot({3, 11}, kMade, 2.2);
        g.Dot({21, 11}, kMade, 2.2);
        return true;
    case A::DrawOffsetPolygonAction:
        g.Outline({{1.5, 21}, {7, 2}, {22.5, 8}, {19, 22}}, kMade, 1.4);
        g.Filled({{6, 17}, {9, 7}, {18, 10}, {16, 18}}, kFill, kFigure, 1.2);
        return true;
    case A::DrawCutPolygonAction:
        g.Filled({{2, 20}, {2, 5}, {9, 3}, {11, 20}}, kFill, kFigure, 1.2);
        g.Filled({{14, 20}, {12, 3}, {22, 3}, {22, 20}}, kFill, kFigure, 1.2);
        g.Dashed({12.5, 1}, {12.5, 23}, kMade, 1.6);
        return true;
    case A::DrawOrPolygonAction:
        // One outline around two overlapping squares, from 3 to 14 and from 9 to 21. Two boxes
        // would show their edges inside the overlap, while these eight corners go round the
        // outside only.
        g.Filled({{3, 3}, {14, 3}, {14, 9}, {21, 9}, {21, 21}, {9, 21}, {9, 14}, {3, 14}}, kFill, kFigure, 1.4);
        return true;
    case A::DrawAndPolygonAction:
        g.Box({3, 3, 11, 11}, kFigure, QColor(), 1.2);
        g.Box({9, 9, 12, 12}, kFigure, QColor(), 1.2);
        // The filled square is exactly what the two frames have in common. One spans 3 to 14 and
        // the other 9 to 21, so the overlap starts at 9 and is 5 wide. It has to be recalculated
        // if either frame moves.
        g.Box({9, 9, 5, 5}, kFigure, kMade, 1.2);
        return true;
    case A::EditOrPolygonAction:
        g.Path([] {
            QPainterPath a;
            a.addEllipse(QPointF(9, 12), 6.5, 6.5);
            QPainterPath b;
            b.addEllipse(QPointF(15, 12), 6.5, 6.5);
            // united merges both circles into a single outline, so the arcs that run through the
            // common middle are not drawn. Adding both circles to one path would keep them.
            return a.united(b);
        }(), kFigure, 1.4, kFill);
        return true;
    case A::DrawConvexHullPolygonAction:
        g.Filled({{3, 14}, {9, 3}, {20, 5}, {21, 17}, {11, 21}}, kFill, kFigure, 1.2);
        for (const QPointF& p : {QPointF(3, 14), QPointF(9, 3), QPointF(20, 5), QPointF(21, 17), QPointF(11, 21),
                                 QPointF(10, 12), QPointF(15, 10)})
            g.Dot(p, kMade, 1.7);
        return true;
    case A::DrawMovePolygonPointAction:
        g.Filled({{3, 20}, {5, 6}, {20, 4}, {14, 20}}, kFill, kFigure, 1.2);
        // The dashed triangle shares the side from (14, 20) to (20, 4) with the filled polygon, so
        // only the new corner at (22, 21) stands out from it.
        g.DashedOutline({{14, 20}, {20, 4}, {22, 21}}, kMade);
        g.Dot({22, 21}, kMade, 2.2);
        return true;
    case A::DrawPGPolygonAction:
    case A::DrawPolyLineArcAction:
        return false;  // inert actions shown nowhere
    // --------------------------------------------------------------- faces
    case A::DrawFaceAction:
        g.Box({3, 5, 18, 14}, QColor(150, 100, 20), kFace, 1.4);
        return true;
    case A::Draw4PFaceAction:
        g.Filled({{2, 18}, {7, 4}, {22, 7}, {18, 21}}, kFace, QColor(150, 100, 20), 1.4);
        return true;
    case A::DrawFaceRotateAction:
        g.Filled({{5, 14}, {14, 5}, {21, 12}, {12, 21}}, kFace, QColor(150, 100, 20), 1.2);
        g.Arc({12, 12}, 10, 100, 120, kMade, 1.8);
        g.Filled({{1, 9}, {5, 11}, {1.5, 14}}, kMade, QColor());
        return true;
    case A::DrawNorisiroAction:
        g.Box({3, 2, 18, 11}, kInk, QColor(235, 235, 235), 1.2);
        g.Filled({{3, 13}, {21, 13}, {17, 21}, {7, 21}}, kFill, kFigure, 1.2);
        g.Line({3, 13}, {21, 13}, kMade, 2.2);
        return true;
    case A::DrawNorisiro2Action:
        g.Box({3, 2, 18, 11}, kInk, QColor(235, 235, 235), 1.2);
        g.Filled({{3, 13}, {21, 13}, {17, 21}, {7, 21}}, kFill, kFigure, 1.2);
        g.Dot({3, 13}, kMade, 2.2);
        g.Dot({21, 13}, kMade, 2.2);
        return true;
    case A::DrawYanetomeAction:
        // The roof's face, and the strip made along its picked edge with
        // the flap beyond the strip.
        g.Filled({{10, 22}, {22, 22}, {17, 8}}, QColor(235, 235, 235), kInk, 1.2);
        g.Filled({{17, 8}, {10, 22}, {5, 19.5}, {12, 5.5}}, kFace, QColor(150, 100, 20), 1.2);
        g.Filled({{12, 5.5}, {5, 19.5}, {2, 16}, {8, 4}}, kFace.lighter(120), QColor(150, 100, 20), 1.0);
        // Drawn last because this edge belongs to both the grey face and the strip, and their thin
        // outlines would otherwise lie over it.
        g.Line({17, 8}, {10, 22}, kMade, 2.2);
        return true;
    // --------------------------------------------------- graph, deformation
    case A::DrawGraphAction:
        g.Line({5, 18}, {12, 5}, kInk, 1.4);
        g.Line({12, 5}, {19, 18}, kInk, 1.4);
        g.Line({5, 18}, {19, 18}, kInk, 1.4);
        Node(g, {5, 18});
        Node(g, {12, 5});
        Node(g, {19, 18});
        return true;
    case A::DrawVertAction:
        Node(g, {10, 14}, kFill);
        g.Plus({18, 6}, 4, kMade, 2.0);
        return true;
    case A::DrawEdgeAction:
        g.Line({5, 18}, {19, 6}, kMade, 2.0);
        Node(g, {5, 18});
        Node(g, {19, 6});
        return true;
    case A::DeleteVertexAction:
        Node(g, {10, 14});
        g.Cross({17, 7}, 4, kGone, 2.0);
        return true;
    case A::DrawParametricAction:
        g.DashedBox({9, 3, 13, 18}, kMade);
        g.Polyline({{2, 7}, {16, 7}, {16, 17}, {2, 17}}, kFigure, 1.6);
        g.Arrow({12, 12}, {21, 12}, kMade, 1.6, 3.5);
        return true;
    case A::DrawFreeHenkeiAction:
        g.Outline({{3, 4}, {20, 2}, {22, 21}, {5, 18}}, kFigure, 1.6);
        // The grey lines join the middles of opposite sides: (11.5, 3) lies halfway between (3, 4)
        // and (20, 2), and (13.5, 19.5) halfway between (22, 21) and (5, 18). They must follow
        // when a corner moves.
        g.Line({11.5, 3}, {13.5, 19.5}, kShade, 1.0);
        g.Line({4, 11}, {21, 11.5}, kShade, 1.0);
        g.Dot({22, 21}, kMade, 2.2);
        return true;
    // --------------------------------------------------------- selection
    case A::ModeSelectShapesAction:
        ArrowCursor(g, {6, 3});
        return true;
    case A::ModeSelectGroupAction:
        g.Box({12, 2, 10, 10}, kFigure, kFill, 1.2);
        g.Box({14, 13, 8, 8}, kFigure, kFill, 1.2);
        ArrowCursor(g, {2, 5});
        return true;
    case A::ModeSelectPointAreaAction:
        g.DashedBox({2, 2, 13, 13}, kInk);
        g.Polyline({{6, 20}, {10, 10}, {20, 6}}, kFigure, 1.6);
        g.Dot({10, 10}, kMade, 2.2);
        return true;
    case A::ModeSelectOneAction:
        g.Box({13, 13, 9, 9}, kMade, kFill, 1.2);
        ArrowCursor(g, {4, 2});
        return true;
    case A::ModeSelecttingOneAction:
        g.Box({13, 4, 9, 5}, kInk, kMade, 1.0);
        g.Box({13, 10, 9, 5}, kInk, kPoint, 1.0);
        g.Box({13, 16, 9, 5}, kInk, kFigure, 1.0);
        ArrowCursor(g, {2, 2});
        return true;
    case A::ModeSelectAction:
        g.DashedBox({3, 3, 18, 15}, kInk, 1.4);
        ArrowCursor(g, {14, 12}, 0.7);
        return true;
    case A::ModeSelectInSelectAction:
        g.DashedBox({2, 2, 20, 20}, kInk);
        g.DashedBox({7, 7, 10, 10}, kMade, 1.4);
        return true;
    // ---------------------------------------------- base point, transforms
    case A::EditSetFromPosAction:
        // A pin stuck into the base point.
        g.Line({12, 12}, {12, 21}, kInk, 1.6);
        g.Circle({12, 8}, 5, kMade, kMade, 1.2);
        // An invalid edge leaves this highlight without an outline, so it shows as a plain white
        // spot on the disc below it.
        g.Circle({10.5, 6.5}, 1.5, QColor(), Qt::white);
        g.Line({6, 21}, {18, 21}, kShade, 1.2);
        return true;
    case A::EditSetToPosAction:
        g.DashedBox({2, 2, 8, 8}, kShade);
        g.Arrow({6, 6}, {12, 13}, kFigure, 1.6, 3.5);
        g.Line({17, 15}, {17, 22}, kInk, 1.4);
        g.Circle({17, 12}, 4, kMade, Qt::white, 1.8);
        return true;
    case A::EditFukusha:
        g.Box({2, 2, 9, 9}, kFigure, kFill, 1.2);
        g.Box({13, 13, 9, 9}, kFigure, kFill, 1.2);
        g.Arrow({7, 14}, {12, 19}, kMade, 1.4, 3);
        g.Dot({6.5, 6.5}, kMade, 1.8);
        return true;
    case A::EditIdou:
        g.DashedBox({2, 2, 9, 9}, kShade);
        g.Box({13, 13, 9, 9}, kFigure, kFill, 1.2);
        g.Arrow({6.5, 6.5}, {14, 14}, kMade, 1.6, 3.5);
        return true;
    case A::EditHantenFukushaAction:
        g.DashDot({12, 1}, {12, 23}, kMade, 1.2);
        g.Filled({{2, 20}, {9, 20}, {9, 5}}, kFill, kFigure, 1.2);
        // Mirror image of the triangle on the left about the axis at x = 12: 2 becomes 22 and 9
        // becomes 15, and y stays. The two sides have to be changed together.
        g.Filled({{22, 20}, {15, 20}, {15, 5}}, kFill, kFigure, 1.2);
        return true;
    case A::EditHantenIdouAction:
        g.DashDot({12, 1}, {12, 23}, kMade, 1.2);
        g.DashedOutline({{2, 20}, {9, 20}, {9, 5}}, kShade);
        g.Filled({{22, 20}, {15, 20}, {15, 5}}, kFill, kFigure, 1.2);
        return true;
    case A::EditSendanIdouAction:
        g.DashedBox({3, 8, 12, 12}, kShade);
        // The dashed square with its upper side pushed 6 to the right: the lower corners stay at 3
        // and 15, and the upper ones go from 3 and 15 to 9 and 21.
        g.Filled({{3, 20}, {15, 20}, {21, 8}, {9, 8}}, kFill, kFigure, 1.2);
        g.Arrow({9, 4}, {18, 4}, kMade, 1.4, 3);
        return true;
    case A::EditSetBaseEdgeAction:
        g.Line({3, 16}, {16, 4}, kShade, 1.6);
        g.Line({3, 20}, {21, 20}, kFigure, 2.0);
        g.Arc({3, 20}, 11, 0, 42, kMade, 1.4);
        return true;
    case A::EditDeleteClipAreaAction:
        g.DashedBox({2, 2, 20, 20}, kInk);
        g.Cross({12, 12}, 5, kGone, 2.6);
        return true;
    // ------------------------------------------------ references, measures
    case A::GetAPointAction:
        g.Line({3, 18}, {21, 6}, kShade, 1.2);
        g.Dot({3, 18}, kFigure, 2.2);
        g.Dot({21, 6}, kFigure, 2.2);
        g.Circle({12, 12}, 3, kMade, Qt::white, 1.8);
        return true;
    case A::GetBPointAction:
        g.Line({3, 18}, {21, 6}, kShade, 1.2);
        g.Dot({3, 18}, kShade, 2.2);
        g.Dot({21, 6}, kMade, 2.6);
        return true;
    case A::GetCircleCenterPointAction:
        g.Circle({12, 12}, 9, kFigure, QColor(), 1.6);
        g.Plus({12, 12}, 4, kMade, 2.0);
        return true;
    case A::GetCircleSplitPointAction: {
        g.Circle({12, 12}, 8.5, kFigure, QColor(), 1.4);
        for (int i = 0; i < 8; ++i) {
            // The circle is divided into eight steps of 45 degrees. Step 0 is at (20.5, 12) and
            // step 1 at about (18, 18), that is below the centre, because y grows downwards here.
            // The radius has to match the 8.5 of the circle above.
            const double a = i * M_PI / 4;
            g.Dot({12 + 8.5 * std::cos(a), 12 + 8.5 * std::sin(a)}, kMade, 1.9);
        }
        return true;
    }
    case A::GetELengthAction:
        g.Line({3, 9}, {21, 9}, kFigure, 2.0);
        g.Measure({3, 17}, {21, 17}, kMade);
        return true;
    case A::GetEAngleAction:
        g.Line({3, 20}, {21, 20}, kShade, 1.2);
        g.Line({3, 20}, {19, 5}, kFigure, 2.0);
        // The span is read off the sloping line above: it goes 16 across and 15 up, which is about
        // 43 degrees, so the arc stops at that line. GetAngleAction does the same with 12 across
        // and 14 up, about 49 degrees.
        g.Arc({3, 20}, 11, 0, 43, kMade, 1.6);
        return true;
    case A::GetLengthAction:
        g.Dot({3, 12}, kFigure, 2.4);
        g.Dot({21, 12}, kFigure, 2.4);
        g.Measure({4, 18}, {20, 18}, kMade);
        g.Dashed({6, 12}, {18, 12}, kShade);
        return true;
    case A::GetAngleAction:
        g.Polyline({{21, 19}, {4, 19}, {16, 5}}, kFigure, 1.6);
        g.Arc({4, 19}, 9, 0, 49, kMade, 1.6);
        for (const QPointF& p : {QPointF(21, 19), QPointF(4, 19), QPointF(16, 5)})
            g.Dot(p, kMade, 1.8);
        return true;
    case A::GetPropertyAction:
        g.Filled({{3, 21}, {3, 18}, {13, 8}, {16, 11}, {6, 21}}, QColor(210, 230, 250), kInk, 1.2);
        g.Filled({{12, 7}, {17, 12}, {20, 9}, {15, 4}}, kInk, kInk, 1.0);
        g.Circle({19.5, 4.5}, 3, kInk, kMade, 1.0);
        return true;
    case A::GetHideLayerAction:
        Layers(g, QColor(235, 235, 235));
        g.Line({3, 3}, {21, 21}, kGone, 2.2);
        return true;
    case A::GetCPointAction:
    case A::GetALineAction:
    case A::GetBLineAction:
        return false;  // inert actions shown nowhere
    // --------------------------------------------------------------- view
    case A::ShowZoomInAction:
        Magnifier(g);
        g.Plus({10, 10}, 3.5, kInk, 1.8);
        return true;
    case A::ShowZoomOutAction:
        Magnifier(g);
        g.Line({6.5, 10}, {13.5, 10}, kInk, 1.8);
        return true;
    case A::ShowHomeAction:
        g.Box({2, 2, 20, 20}, kInk, Qt::white, 1.2);
        g.Arrow({12, 12}, {4, 4}, kFigure, 1.4, 3);
        g.Arrow({12, 12}, {20, 4}, kFigure, 1.4, 3);
        g.Arrow({12, 12}, {4, 20}, kFigure, 1.4, 3);
        g.Arrow({12, 12}, {20, 20}, kFigure, 1.4, 3);
        return true;
    case A::ShowGridAction:
        // x and y take the values 4, 8, 12, 16 and 20, which gives 25 dots with the same margin on
        // all sides.
        for (int x = 4; x <= 20; x += 4)
            for (int y = 4; y <= 20; y += 4)
                g.Dot({double(x), double(y)}, kFigure, 1.2);
        return true;
    case A::SetGridAction:
        // Stops at 12 instead of 20, so three columns of dots remain and the right side is free
        // for the upright measure at x = 15.
        for (int x = 4; x <= 12; x += 4)
            for (int y = 4; y <= 20; y += 4)
                g.Dot({double(x), double(y)}, kFigure, 1.2);
        g.Measure({15, 4}, {15, 20}, kMade);
        return true;
    case A::ShowLineWidthAction:
        g.Line({3, 5}, {21, 5}, kInk, 1.0);
        g.Line({3, 11}, {21, 11}, kInk, 2.5);
        g.Line({3, 18.5}, {21, 18.5}, kInk, 4.5);
        return true;
    case A::ShowMoveAction:
        g.Arrow({12, 12}, {12, 2}, kFigure, 1.6, 4);
        g.Arrow({12, 12}, {12, 22}, kFigure, 1.6, 4);
        g.Arrow({12, 12}, {2, 12}, kFigure, 1.6, 4);
        g.Arrow({12, 12}, {22, 12}, kFigure, 1.6, 4);
        return true;
    case A::ShowMoveUpAction:
        g.Arrow({12, 21}, {12, 3}, kFigure, 2.4, 7);
        return true;
    case A::ShowMoveDownAction:
        g.Arrow({12, 3}, {12, 21}, kFigure, 2.4, 7);
        return true;
    case A::ShowMoveLeftAction:
        g.Arrow({21, 12}, {3, 12}, kFigure, 2.4, 7);
        return true;
    case A::ShowMoveRightAction:
        g.Arrow({3, 12}, {21, 12}, kFigure, 2.4, 7);
        return true;
    case A::ShowPrintAreaAction:
        Sheet(g, {4, 2, 16, 20});
        g.DashedBox({7, 5, 10, 14}, kMade, 1.4);
        return true;
    case A::ShowPrintView:
        Sheet(g, {2, 2, 16, 20});
        g.Line({5, 7}, {15, 7}, kShade, 1.0);
        g.Line({5, 11}, {15, 11}, kShade, 1.0);
        Magnifier(g);
        return true;
    case A::ShowSpeedOnlyModeAction:
        g.Filled({{14, 1}, {4, 14}, {11, 14}, {9, 23}, {20, 9}, {13, 9}}, QColor(250, 210, 40), kInk, 1.0);
        return true;
    case A::ShowCuttingPreviewAction:
        g.Path([] {
            QPainterPath path;
            path.moveTo(3, 18);
            path.cubicTo(7, 4, 15, 22, 21, 6);
            return path;
        }(), kMade, 3.0);
        // The same curve again, thin and white on the wide one. The pens are 3 and 1 wide, so 1
        // pixel of colour remains on each side and the line looks like a narrow double track. Both
        // paths must stay identical.
        g.Path([] {
            QPainterPath path;
            path.moveTo(3, 18);
            path.cubicTo(7, 4, 15, 22, 21, 6);
            return path;
        }(), Qt::white, 1.0);
        return true;
    case A::ShowToolSetupAction:
        g.Box({2, 3, 20, 6}, kInk, QColor(220, 220, 220), 1.0);
        g.Box({2, 11, 6, 11}, kInk, QColor(220, 220, 220), 1.0);
        g.Box({4, 4.5, 3, 3}, kFigure, kFill, 1.0);
        g.Box({9, 4.5, 3, 3}, kFigure, kFill, 1.0);
        return true;
    // -------------------------------------------------- insert, textures
    case A::InsertImageAction:
        g.Box({2, 4, 20, 16}, kInk, QColor(200, 230, 255), 1.2);
        g.Filled({{3, 19}, {9, 10}, {13, 15}, {16, 12}, {21, 19}}, QColor(60, 150, 70), QColor());
        g.Circle({17, 8}, 2, QColor(), QColor(250, 190, 40));
        return true;
    case A::InsertZukei2Action:
        Sheet(g, {3, 2, 18, 20});
        g.Circle({9, 9}, 3.5, kFigure, kFill, 1.2);
        g.Filled({{9, 19}, {14, 11}, {19, 19}}, kFace, kInk, 1.0);
        return true;
    case A::InsertZukeiAction:
        Sheet(g, {3, 2, 18, 20});
        g.Circle({9, 9}, 3.5, kFigure, kFill, 1.2);
        g.Arrow({12, 22}, {12, 13}, kMade, 1.8, 4);
        return true;
    case A::InsertBlockAction:
        g.Filled({{4, 8}, {12, 4}, {20, 8}, {12, 12}}, kFill, kInk);
        g.Filled({{4, 8}, {12, 12}, {12, 21}, {4, 17}}, QColor(90, 140, 210), kInk);
        g.Filled({{12, 12}, {20, 8}, {20, 17}, {12, 21}}, QColor(60, 110, 190), kInk);
        return true;
    case A::InsertVpFileAction:
        Sheet(g, {3, 2, 18, 20});
        g.Text({3, 3, 18, 18}, QStringLiteral("VP"), kFigure, 8);
        return true;
    case A::InsertJwcAction:
        Sheet(g, {8, 2, 14, 20});
        g.Text({8, 2, 14, 20}, QStringLiteral("JW"), kPoint, 7);
        g.Arrow({1, 12}, {10, 12}, kMade, 2.0, 4);
        return true;
    case A::ExportJwcAction:
        Sheet(g, {2, 2, 14, 20});
        g.Text({2, 2, 14, 20}, QStringLiteral("JW"), kPoint, 7);
        g.Arrow({14, 12}, {23, 12}, kMade, 2.0, 4);
        return true;
    case A::InsertTex1Action:
        Hatch(g, {2, 2, 12, 12}, kPoint);
        // Drawn after the hatch because the two squares overlap between 10 and 14, and the plain
        // one is to lie in front.
        g.Box({10, 10, 12, 12}, kInk, kFill, 1.2);
        g.Arrow({7, 16}, {13, 16}, kMade, 1.2, 3);
        return true;
    case A::InsertTex2Action:
        Hatch(g, {2, 2, 9, 9}, kPoint);
        Hatch(g, {13, 2, 9, 9}, kFigure);
        Hatch(g, {2, 13, 9, 9}, kMade);
        g.Box({13, 13, 9, 9}, kMade, QColor(), 2.0);
        return true;
    case A::InsertAddTextureAction:
        Hatch(g, {2, 2, 14, 14}, kPoint);
        g.Plus({18, 18}, 4.5, kMade, 2.2);
        return true;
    case A::InsertDelTextureAction:
        Hatch(g, {2, 2, 14, 14}, kPoint);
        g.Line({14, 18}, {22, 18}, kGone, 2.4);
        return true;
    case A::InsertRefZukeiAction:
    case A::InsertChengeRefZukeiAction:
        return false;  // inert actions shown nowhere
    // --------------------------------------------------------------- layers
    case A::LayerAddAction:
        Layers(g);
        g.Plus({19, 19}, 4, kMade, 2.2);
        return true;
    case A::LayerDeleteAction:
        Layers(g);
        g.Line({15, 20}, {23, 20}, kGone, 2.4);
        return true;
    case A::LayerDlgAction:
        Layers(g);
        g.Circle({19, 19}, 3.5, kMade, Qt::white, 1.6);
        return true;
    case A::LayerTopAction:
        Layers(g, kFill, true);
        g.Line({17, 2}, {23, 2}, kMade, 1.8);
        g.Arrow({20, 20}, {20, 3}, kMade, 1.8, 4);
        return true;
    case A::LayerBottomAction:
        Layers(g, kFill, true);
        g.Line({17, 22}, {23, 22}, kMade, 1.8);
        g.Arrow({20, 4}, {20, 21}, kMade, 1.8, 4);
        return true;
    case A::LayerAfterAction:
        Layers(g, kFill, true);
        g.Arrow({20, 16}, {20, 5}, kMade, 1.8, 4);
        return true;
    case A::LayerBeforeAction:
        Layers(g, kFill, true);
        g.Arrow({20, 5}, {20, 16}, kMade, 1.8, 4);
        return true;
    // ------------------------------------------------------ print, macro
    case A::PrintFrameShowAction:
        Printer(g);
        g.Dot({19, 12}, kPoint, 1.4);
        return true;
    case A::PrintAction:
        Printer(g);
        g.Line({8, 18}, {16, 18}, kInk, 1.0);
        g.Line({8, 20}, {14, 20}, kInk, 1.0);
        return true;
    case A::PrintFileAction:
        Printer(g);
        g.Arrow({19, 14}, {19, 22}, kMade, 1.6, 3);
        return true;
    case A::SetPrintAreaAction:
        Sheet(g, {6, 6, 16, 16});
        g.Plus({6, 22}, 5, kMade, 1.6);
        g.Dot({6, 22}, kMade, 2.0);
        return true;
    case A::SetMacroModeAction:
        g.Box({2, 3, 20, 18}, kInk, Qt::white, 1.2);
        g.Text({2, 3, 20, 18}, QStringLiteral("{M}"), kFigure, 9);
        return true;
    // ---------------------------------------------------- fill and outline
    case A::AttrOutlineOnAction:
        g.Outline({{4, 6}, {20, 4}, {19, 19}, {5, 20}}, kInk, 2.4);
        return true;
    case A::AttrBrushOnAction:
        g.Filled({{4, 6}, {20, 4}, {19, 19}, {5, 20}}, kFill, kShade, 1.0);
        return true;
    case A::AttrBrushNonAction:
        g.DashedOutline({{4, 6}, {20, 4}, {19, 19}, {5, 20}}, kShade);
        g.Cross({12, 12}, 5, kGone, 2.2);
        return true;
    // Ids without a case above end here as well. The compiler therefore need not report a newly
    // added action, which simply has no picture until it gets a case of its own.
    default:
        return false;
    }
}

}  // namespace

bool HasActionGlyph(TActionId id)
{
    // Paints the picture and throws it away, so the answer cannot drift from what PaintActionGlyph
    // delivers. The price is a full drawing per call, and for the File toolbar's ids the call has
    // to come from the GUI thread.
    return !PaintActionGlyph(id).isNull();
}

namespace {

// The File toolbar's buttons keep the pictures it had first, made from
// icons (on the GUI thread only); none for the other actions.
std::optional<FileIcon> FileToolbarIcon(TActionId id)
{
    // This list alone decides which ids count as File toolbar actions, since IsFileToolbarAction
    // asks it too. An id added here is no longer taken from Paint, even if it has a drawing there.
    switch (id) {
    case TActionId::FileNew1: return FileIcon::New;
    case TActionId::FileOpen1: return FileIcon::Open;
    case TActionId::FileSave1: return FileIcon::Save;
    case TActionId::FileSaveAs1: return FileIcon::SaveAs;
    case TActionId::FileClose1: return FileIcon::Close;
    default: return std::nullopt;
    }
}

bool IsFileToolbarAction(TActionId id)
{
    return FileToolbarIcon(id).has_value();
}

// A null image for an action off the File toolbar.
QImage FileToolbarGlyph(TActionId id)
{
    const std::optional<FileIcon> icon = FileToolbarIcon(id);
    // Goes through a QPixmap, which Qt allows on the GUI thread only in general. This is why the
    // background run leaves these ids out and Image makes them when asked.
    return icon ? DrawFileIcon(*icon).pixmap(kSize, kSize).toImage() : QImage();
}

// The images drawn here, on any thread: a QImage and its painter only.
QImage PaintDrawnGlyph(TActionId id)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted. The
    // transparent ground also lets the button's own background show around the figure.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Many coordinates and pen widths are fractions of a pixel, and a 24 pixel picture shows steps
    // clearly. Without smoothing, slanted lines would look jagged and thin ones uneven in width.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Glyph glyph(painter);
    const bool drawn = Paint(id, glyph);
    // Painting has to be finished before the image is handed on, because the copy made by the
    // return shares its pixels with this one.
    painter.end();
    // An action without a drawing gives a null image rather than an empty transparent one, so
    // callers can tell the two apart with isNull.
    return drawn ? image : QImage();
}

}  // namespace

QImage PaintActionGlyph(TActionId id)
{
    // The File toolbar is asked first because Paint has nothing to draw for those ids. That branch
    // binds the caller to the GUI thread; the other can run anywhere.
    return IsFileToolbarAction(id) ? FileToolbarGlyph(id) : PaintDrawnGlyph(id);
}

// The step from image to icon is kept apart from the painting because the QPixmap it needs belongs
// to the GUI thread, while the image may come from another one. A null image becomes an empty
// icon, so "no picture" carries through.
QIcon ActionGlyphIcon(const QImage& image)
{
    if (image.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(image));
}

// Paints and converts in one go, for a single action on the GUI thread. It does not use the images
// that TActionGlyphPainting has prepared.
QIcon DrawActionGlyph(TActionId id) { return ActionGlyphIcon(PaintActionGlyph(id)); }

// All slots exist before the thread starts, and the thread only assigns to them, so nothing is
// resized while it runs. The worker holds a pointer to this object, which therefore must stay in
// place and alive until Wait has returned.
TActionGlyphPainting::TActionGlyphPainting() : images_(std::size_t(kActionIdCount))
{
    const auto paint = [this] {
        for (int i = 0; i < kActionIdCount; ++i)
            if (!IsFileToolbarAction(TActionId(i)))
                images_[std::size_t(i)] = PaintDrawnGlyph(TActionId(i));
    };
    try {
        // std::thread throws std::system_error when the system cannot start another thread.
        // thread_ then stays without a thread, so Wait returns at once, and the constructor itself
        // takes as long as the painting.
        thread_ = std::thread(paint);
    } catch (const std::system_error&) {
        paint();  // no thread to be had: painted here and now
    }
}

// Destroying a std::thread that is still joinable ends the program, and the worker writes into
// images_ until it is done. Joining first avoids both, at the cost of waiting here if the painting
// has not finished.
TActionGlyphPainting::~TActionGlyphPainting() { Wait(); }

void TActionGlyphPainting::Wait()
{
    // After the join thread_ is no longer joinable, so further calls do nothing. The join also
    // makes the worker's writes visible to the caller, which is why images_ needs no lock. Call it
    // from one thread at a time, because the test and the join are separate steps.
    if (thread_.joinable())
        thread_.join();
}

QImage TActionGlyphPainting::Image(TActionId id)
{
    // These are drawn anew on each call and do not wait for the worker, but they need the GUI
    // thread.
    if (IsFileToolbarAction(id))
        return FileToolbarGlyph(id);
    // Waits for the whole set, not just for the picture asked for, so the first call may block
    // until the last action is painted. Later calls are a plain lookup.
    Wait();
    // The id is used directly as an index, so it has to lie between 0 and kActionIdCount - 1. The
    // result is null for an action without a picture.
    return images_[std::size_t(id)];
}

// Works in three steps: bracketed accelerators go first, then the dots, then single ampersands.
// "Open(&O)..." becomes "Open", "&Save As..." becomes "Save As" and "Cut && Paste" becomes "Cut &
// Paste".
QString CaptionTip(const QString& caption)
{
    QString tip = caption;
    // "(&1)", "(&O)": the menu's accelerator in brackets, a Japanese caption's way.
    static const QRegularExpression bracketed(QStringLiteral("\\(&.\\)"));
    // This must come before the ampersands are taken out. Otherwise "(&O)" would turn into "(O)",
    // no longer match the pattern and stay in the text.
    tip.remove(bracketed);
    // Removes three separate dots wherever they stand in the caption, not only at its end. The
    // single ellipsis character is not matched and stays.
    tip.remove(QStringLiteral("..."));
    // A plain accelerator inside a word: "&&" stands for one ampersand.
    QString out;
    for (int i = 0; i < tip.size(); ++i) {
        if (tip.at(i) == QLatin1Char('&')) {
            // The length is tested first, so a caption that ends in an ampersand is not read past
            // its end; that last ampersand is simply dropped.
            if (i + 1 < tip.size() && tip.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                // Skips the second ampersand of the pair, which would otherwise be taken as the
                // start of another accelerator. In "&&&A" the pair gives "&", the third is
                // dropped, and "&A" remains.
                ++i;
            }
            continue;
        }
        out += tip.at(i);
    }
    // Taking out the bracket can leave a blank behind: "Print (&P)..." is "Print " at this point.
    // Trimming comes last so that it catches what the earlier steps have left at either end.
    return out.trimmed();
}
