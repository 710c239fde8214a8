// The rows a surface counts drawn: every drawing call, with any tools, clip
// and coordinates, changes no pixel outside the rows it counts, so that a
// copy of the picture kept equal by copying those rows again stays equal.

#include "platform/surface.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <memory>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Every surface in these tests has this size, so kHeight is also the exclusive bottom of a span
// that covers the whole picture: {0, 120}.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The rows in which the two pictures differ: [first, last + 1), empty when
// they are equal.
DrawingSurface::RowSpan ChangedRows(const QImage& before, const QImage& after)
{
    // {0, 0} stands for no row yet. If rows 3 and 7 differ, the span becomes {3, 4} and then {3,
    // 8}: top is set once, while the span is still empty, and bottom moves on, so equal rows in
    // between are included.
    DrawingSurface::RowSpan rows{0, 0};
    for (int y = 0; y < before.height(); ++y) {
        // Whole scan lines are compared byte by byte, with any unused bytes in them, so both
        // pictures need the same size, format and bytes per line.
        if (std::memcmp(before.constScanLine(y), after.constScanLine(y), std::size_t(before.bytesPerLine())) == 0)
            continue;
        if (rows.Empty())
            rows.top = y;
        rows.bottom = y + 1;
    }
    return rows;
}

struct Draw {
    const char* what;
    std::function<void(DrawingSurface&, std::mt19937&)> draw;
};

// The result lies in -40 .. size + 39, for the width of 160 in -40 .. 199. The modulo is taken
// unsigned and converted to int before 40 is subtracted, since an unsigned subtraction would wrap
// below zero.
int Coordinate(std::mt19937& random, int size)
{
    // Mostly on the picture, some well beyond it.
    return int(random() % unsigned(size + 80)) - 40;
}

QPoint Point(std::mt19937& random)
{
    return QPoint(Coordinate(random, kWidth), Coordinate(random, kHeight));
}

std::vector<QPoint> Points(std::mt19937& random, std::size_t n)
{
    std::vector<QPoint> points;
    for (std::size_t i = 0; i < n; ++i)
        points.push_back(Point(random));
    return points;
}

// Random tools: pens of every width and style, brushes, modes, fonts turned
// and vertical, aligned every way, and now and then a clip region.
void RandomTools(DrawingSurface& s, std::mt19937& random)
{
    const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::InsideFrame,
                               PenStyle::Custom};
    SurfacePen pen;
    pen.color = ColorValue(random() & 0xFFFFFF);
    // About one pen in three gets a width of 0 .. 24; the others are 1 wide.
    pen.width = random() % 3 == 0 ? int(random() % 25) : 1;
    pen.style = styles[random() % std::size(styles)];
    // A custom pen needs its own pattern. Both lengths start at 1 (1 .. 9 and 1 .. 5), so no
    // element of it is empty.
    if (pen.style == PenStyle::Custom)
        pen.dashes = {int(1 + random() % 9), int(1 + random() % 5)};
    s.SetPen(pen);
    const BrushStyle brushes[] = {BrushStyle::Solid, BrushStyle::Clear, BrushStyle::Cross};
    s.SetBrush(SurfaceBrush{ColorValue(random() & 0xFFFFFF), brushes[random() % std::size(brushes)]});
    const RasterMode modes[] = {RasterMode::Copy, RasterMode::Xor, RasterMode::NotXor};
    s.SetRasterMode(modes[random() % std::size(modes)]);
    s.SetBackgroundMode(random() % 2 == 0 ? BackgroundMode::Opaque : BackgroundMode::Transparent);
    SurfaceFont font;
    // Heights run from -6 to -45. The escapement counts tenths of a degree: about half of the
    // fonts stay upright, the others take an angle from 0 to 359.9 degrees.
    font.height = -int(6 + random() % 40);
    font.escapement = random() % 2 == 0 ? 0 : int(random() % 3600);
    font.italic = random() % 3 == 0;
    font.faceName = random() % 3 == 0 ? QStringLiteral("@IPAGothic") : QStringLiteral("IPAGothic");
    s.SetFont(font);
    s.SetTextColor(ColorValue(random() & 0xFFFFFF));
    const unsigned horizontal[] = {TextAlignLeft, TextAlignRight, TextAlignCenter};
    const unsigned vertical[] = {TextAlignTop, TextAlignBottom, TextAlignBaseline};
    s.SetTextAlign(horizontal[random() % 3] | vertical[random() % 3]);
    if (random() % 4 == 0) {
        // The corners are normalized because b may lie left of or above a. The small second
        // rectangle may overlap the first, lie apart from it or lie off the picture, so the clip
        // is often no plain rectangle.
        const QPoint a = Point(random), b = Point(random);
        s.SetClipRegion(QRegion(QRect(a, b).normalized()) + QRegion(QRect(Point(random), QSize(20, 9))));
    } else {
        s.ClearClip();
    }
}

const std::vector<Draw>& Draws()
{
    // Built on the first call and kept for later ones. Each entry takes its coordinates from the
    // generator it is handed, so a round's figures follow from that round's seed.
    static const std::vector<Draw> draws = {
        {"LineTo",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r), b = Point(r);
             s.MoveTo(a.x(), a.y());
             s.LineTo(b.x(), b.y());
         }},
        {"LineSegments", [](DrawingSurface& s, std::mt19937& r) { s.LineSegments(Points(r, 2 + r() % 6)); }},
        {"Polyline", [](DrawingSurface& s, std::mt19937& r) { s.Polyline(Points(r, 2 + r() % 6)); }},
        {"PolyBezier", [](DrawingSurface& s, std::mt19937& r) { s.PolyBezier(Points(r, 4 + 3 * (r() % 3))); }},
        {"PolyBezierTo",
         [](DrawingSurface& s, std::mt19937& r) {
             // Each curve needs three points beyond its start. PolyBezierTo starts at the current
             // position, hence the move and then 3 or 6 points; PolyBezier above brings its own
             // start and takes 4, 7 or 10.
             const QPoint a = Point(r);
             s.MoveTo(a.x(), a.y());
             s.PolyBezierTo(Points(r, 3 + 3 * (r() % 2)));
         }},
        {"Polygon", [](DrawingSurface& s, std::mt19937& r) { s.Polygon(Points(r, 2 + r() % 7)); }},
        {"Polygon (a frame)",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r), b = Point(r);
             // The corners go around an upright rectangle. As a and b are not sorted, the ring may
             // run either way round.
             const QPoint corners[] = {a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y())};
             s.Polygon(corners);
         }},
        {"Rectangle",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r), b = Point(r);
             s.Rectangle(a.x(), a.y(), b.x(), b.y());
         }},
        {"Ellipse",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r), b = Point(r);
             s.Ellipse(a.x(), a.y(), b.x(), b.y());
         }},
        {"FillRect",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r), b = Point(r);
             s.FillRect(a.x(), a.y(), b.x(), b.y());
         }},
        {"FillRect in a colour",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r), b = Point(r);
             s.FillRect(a.x(), a.y(), b.x(), b.y(), ColorValue(r() & 0xFFFFFF));
         }},
        {"SetPixel",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r);
             s.SetPixel(a.x(), a.y(), 0x123456);
         }},
        {"TextOut",
         [](DrawingSurface& s, std::mt19937& r) {
             const QPoint a = Point(r);
             const QString texts[] = {QStringLiteral("Wj|"), QString::fromUtf8(u8"漢字かな"), QStringLiteral("A"),
                                      QString::fromUtf8(u8"縦書き（１２）")};
             s.TextOut(a.x(), a.y(), texts[r() % std::size(texts)]);
         }},
        {"FillPath, StrokePath, StrokeAndFillPath",
         [](DrawingSurface& s, std::mt19937& r) {
             // The closed figure, the ellipse and, in about half of the rounds, a text are
             // gathered between BeginPath and EndPath; one of the three calls after that draws
             // them.
             s.BeginPath();
             const QPoint a = Point(r), b = Point(r);
             s.MoveTo(a.x(), a.y());
             s.LineTo(b.x(), b.y());
             s.PolyBezierTo(Points(r, 3));
             s.CloseFigure();
             s.Ellipse(a.x(), b.y(), b.x(), a.y());
             if (r() % 2 == 0)
                 s.TextOut(b.x(), a.y(), QStringLiteral("Path"));
             s.EndPath();
             switch (r() % 3) {
             case 0: s.FillPath(); break;
             case 1: s.StrokePath(); break;
             default: s.StrokeAndFillPath(); break;
             }
         }},
        {"CopyFrom, DrawImage",
         [](DrawingSurface& s, std::mt19937& r) {
             QImage picture(37, 23, QImage::Format_RGB32);
             picture.fill(QColor(10, 200, 30));
             // DrawImage takes two corners, CopyFrom a corner and a size, so a point b left of or
             // above a gives CopyFrom a negative width or height.
             const QPoint a = Point(r), b = Point(r);
             if (r() % 2 == 0)
                 s.DrawImage(a.x(), a.y(), b.x(), b.y(), picture);
             else
                 s.CopyFrom(picture, 0, 0, 37, 23, a.x(), a.y(), b.x() - a.x(), b.y() - a.y(), CopyMode::NotCopy);
         }},
    };
    return draws;
}

// A picture drawn over with random figures first, so that Xor and copies
// change what they touch.
void Scribble(DrawingSurface& s, std::mt19937& random)
{
    for (int i = 0; i < 6; ++i) {
        const QPoint a = Point(random), b = Point(random);
        s.FillRect(a.x(), a.y(), b.x(), b.y(), ColorValue(random() & 0xFFFFFF));
    }
}

TEST(DrawnRows, EveryDrawingCallChangesOnlyTheRowsItCounts)
{
    for (const Draw& d : Draws()) {
        int partly = 0;
        for (unsigned round = 1; round <= 300; ++round) {
            // The round is the seed, so the number in a failure message leads back to its figures.
            // Scribble and RandomTools run before the call under test, so round 7 has the same
            // background and tools for every entry.
            std::mt19937 random(round);
            DrawingSurface s(kWidth, kHeight);
            Scribble(s, random);
            RandomTools(s, random);
            // Drops the rows counted for the new surface and for Scribble. If they stayed, the
            // span taken after the draw would cover the whole picture and the checks below would
            // hold for any draw.
            s.TakeDrawnRows();
            // A deep copy: the draw that follows must not reach these pixels, or no change would
            // be found.
            const QImage before = s.Image().copy();
            d.draw(s, random);
            const DrawingSurface::RowSpan counted = s.TakeDrawnRows();
            const DrawingSurface::RowSpan changed = ChangedRows(before, s.Image());
            // A draw that misses the picture or the clip changes nothing, and then any count is
            // right. Otherwise the counted span must enclose the changed one: for changed rows
            // {10, 20}, {8, 25} passes and {11, 25} fails.
            if (!changed.Empty()) {
                ASSERT_LE(counted.top, changed.top) << d.what << ", round " << round;
                ASSERT_GE(counted.bottom, changed.bottom) << d.what << ", round " << round;
            }
            // An empty span is partial too, as it cannot start at row 0 and also end at kHeight.
            if (counted.top > 0 || counted.bottom < kHeight)
                ++partly;
            // Taken, they are forgotten.
            ASSERT_TRUE(s.TakeDrawnRows().Empty()) << d.what;
        }
        // Counting every row would keep to the rule as well: most draws
        // count fewer.
        EXPECT_GT(partly, 100) << d.what;
    }
}

TEST(DrawnRows, ANewPictureCountsEveryRow)
{
    struct Case {
        const char* what;
        std::function<void(DrawingSurface&)> make;
    };
    const Case cases[] = {
        {"made", [](DrawingSurface&) {}},
        {"resized",
         [](DrawingSurface& s) {
             // Emptied first, so that the rows found at the end come from Resize alone, which
             // counts them even when the size stays the same.
             s.TakeDrawnRows();
             s.Resize(kWidth, kHeight);
         }},
        {"moved in",
         [](DrawingSurface& s) {
             // Both surfaces are emptied before the move, so the full span can come neither from
             // the target's past nor from the source's.
             s.TakeDrawnRows();
             DrawingSurface other(kWidth, kHeight);
             other.TakeDrawnRows();
             s = std::move(other);
         }},
        {"a row written",
         [](DrawingSurface& s) {
             s.TakeDrawnRows();
             // Asking for a writable row counts that row; only the loop over all of them adds up
             // to the full span.
             for (int y = 0; y < kHeight; ++y)
                 s.ScanLine(y)[0] = 0;
         }},
    };
    for (const Case& c : cases) {
        DrawingSurface s(kWidth, kHeight);
        c.make(s);
        const DrawingSurface::RowSpan rows = s.TakeDrawnRows();
        EXPECT_EQ(rows.top, 0) << c.what;
        EXPECT_EQ(rows.bottom, kHeight) << c.what;
    }
}

// A surface over another's pixels draws rows its owner never sees drawn:
// the owner counts the rows it may reach as it starts, and its clip keeps
// it to them, also when it starts again for a part.
TEST(DrawnRows, ASurfaceOverTheOwnersPixelsCountsItsRowsThere)
{
    DrawingSurface owner(kWidth, kHeight);
    owner.TakeDrawnRows();
    // The band draws into the owner's pixels, so the owner must outlive it; being declared first,
    // it does. Rows 30 .. 49 are counted here, before the band has drawn anything.
    const std::unique_ptr<DrawingSurface> band = DrawingSurface::OverPixelsOf(owner, 30, 50);
    DrawingSurface::RowSpan rows = owner.TakeDrawnRows();
    EXPECT_EQ(rows.top, 30);
    EXPECT_EQ(rows.bottom, 50);
    // The part asked for is the whole picture, yet the fill after it must still stay in the band's
    // rows.
    band->RestartPartOf(owner, 0, 0, kWidth, kHeight);
    band->FillRect(0, 0, kWidth, kHeight, 0x00FF00);
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(owner.Pixel(5, y) == 0x00FF00, y >= 30 && y < 50) << y;
    // Without rows, all of them.
    band->RestartOverPixelsOf(owner);
    rows = owner.TakeDrawnRows();
    EXPECT_EQ(rows.top, 0);
    EXPECT_EQ(rows.bottom, kHeight);
}

}  // namespace
