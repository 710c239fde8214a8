/*
 * Checks TSikaku, the rectangle figure, from its default fields through picking, partial corner
 * moves, drawing and pictures to its record text. Most tests start from Square, which places four
 * corners and refreshes the bounds; PictureSquare adds picture 0 to such a square. Drawing tests
 * draw onto a screen, printer or metafile canvas and then read single pixels, so the probe points
 * follow from the square's coordinates. Picture tests hand the same store to figure and canvas,
 * since a figure holds only an index into it. Record tests write a figure to lines, or feed keys
 * and rows back in, and compare fields.
 */
#include "figures/sikaku.h"

#include "platform/dibutils.h"
#include "platform/files.h"
#include "render/mixstream.h"

#include "tests/common/figure_canvases.h"
#include "tests/figures/picture_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace figure_test;

// Fill and pen differ from each other and from the white ground, so one pixel tells fill, outline
// and blank apart.
constexpr ColorValue kBrush = 0x00FF00;
constexpr ColorValue kPen = 0x0000FF;

// The square x0..x0+size, y0..y0+size, corners counterclockwise from the
// lower left one.
TSikaku Square(double x0, double y0, double size)
{
    TSikaku s;
    // Square(10, 10, 10) gives (10,10), (20,10), (20,20), (10,20). Side i runs from corner i to
    // the next one, and side 3 back to corner 0; the probe points of the tests below rely on this
    // order.
    const double xs[4] = {x0, x0 + size, x0 + size, x0};
    const double ys[4] = {y0, y0, y0 + size, y0 + size};
    for (int i = 0; i < 4; ++i) {
        s.SetCornerX(i, xs[i]);
        s.SetCornerY(i, ys[i]);
    }
    // The bounds are worked out from the corners, so this comes after the last corner is set.
    s.UpdateBounds(nullptr);
    s.brushColor = kBrush;
    s.penColor = kPen;
    return s;
}

TEST(SikakuTest, Defaults)
{
    TSikaku s;
    EXPECT_EQ(s.GetKind(), ZukeiKind::Rectangle);
    // The default u and v are the unit square in the same order as the corners, so an untouched
    // picture mapping covers the rectangle once.
    const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.GetCornerX(i), 0.0);
        EXPECT_EQ(s.GetCornerU(i), u[i]);
        EXPECT_EQ(s.GetCornerV(i), v[i]);
        EXPECT_EQ(s.GetSideColor(i), 0);
        EXPECT_EQ(s.GetSideKind(i), 1);
    }
    EXPECT_EQ(s.alpha, 255);
    EXPECT_EQ(s.imageIndex, -1);
    EXPECT_EQ(s.filled, 1);
    EXPECT_EQ(s.outlined, 0);
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.Reserved79(), -1);
}

TEST(SikakuTest, AlphaAndSideKindPresets)
{
    TSikaku s;
    // Only the low eight bits are kept, not a clamped value: 256 becomes 0 and 511 becomes 511 -
    // 256 = 255. The record key "ap" follows the same rule.
    s.SetAlpha(256);
    EXPECT_EQ(s.alpha, 0);
    s.SetAlpha(511);
    EXPECT_EQ(s.alpha, 255);
    struct Case {
        int preset;
        int kinds[4];
    };
    // Side 0 takes the preset itself. The other sides depend on it: 13 sets them to 1, 12 sets
    // them to 10, and 5 leaves them alone. They are set to 7 beforehand so that a side left alone
    // can be told from one that was overwritten.
    const Case cases[] = {{13, {13, 1, 1, 1}}, {12, {12, 10, 10, 10}}, {5, {5, 7, 7, 7}}};
    for (const Case& c : cases) {
        TSikaku t;
        for (int i = 1; i < 4; ++i)
            t.SetSideKind(i, 7);
        t.SetSideKindPreset(c.preset);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(t.GetSideKind(i), c.kinds[i]) << c.preset << " side " << i;
    }
}

TEST(SikakuTest, PickInsideWhateverTheTolerance)
{
    TSikaku s = Square(10, 10, 10);
    EXPECT_EQ(s.HitTest(15, 15, 0, false, 0, false, nullptr), &s);
    EXPECT_EQ(s.cornerSelected[2], 1);
    // A point 0.01 outside misses even with a tolerance of 100, and a point inside hits with a
    // tolerance of 0: the inside of the rectangle alone decides.
    EXPECT_EQ(s.HitTest(20.01, 15, 100, false, 0, false, nullptr), nullptr);
    // A partial corner selection survives a marking pick.
    s.SelectAllVertices(false);
    s.cornerSelected[0] = 1;
    s.HitTest(15, 15, 0, false, 0, true, nullptr);
    EXPECT_EQ(s.cornerSelected[1], 0);
    // Corner 2 is at (20,20). At 0.5 away it is hit with a tolerance of 1, but at exactly 1 away
    // it is not, so the limit itself is excluded.
    EXPECT_EQ(s.HitVertex(20.5, 20, 1, false, nullptr), &s);
    EXPECT_EQ(s.HitVertex(21, 20, 1, false, nullptr), nullptr);
}

TEST(SikakuTest, TransformMovesTheFlaggedCornersOnly)
{
    TSikaku s = Square(10, 10, 10);
    TList sel;
    // The area 9..21 by 9..11 takes in corners 0 and 1 only. The figure goes into the list once,
    // though two of its corners were caught.
    s.SelectVerticesInRect(&sel, 9, 9, 21, 11, nullptr);
    EXPECT_EQ(sel.size(), 1u);
    // The move of 5 in x applies to the corners flagged just before, so corners 0 and 1 go to 15
    // and 25 while 2 and 3 stay. The width then spans 10 to 25, which is 15, showing that the
    // bounds follow the move.
    s.Transform(0, 0, 5, 0, 1, 1, 0, 0, nullptr);
    EXPECT_EQ(s.GetCornerX(0), 15.0);
    EXPECT_EQ(s.GetCornerX(1), 25.0);
    EXPECT_EQ(s.GetCornerX(2), 20.0);
    EXPECT_EQ(s.GetCornerX(3), 10.0);
    EXPECT_EQ(s.width, 15.0);
    // Deselecting the figure also clears its corner flags, so a later move does not start from an
    // old partial selection.
    s.SetSelected(false);
    EXPECT_EQ(s.cornerSelected[0], 0);
}

TEST(SikakuTest, GeometryOperations)
{
    TSikaku s = Square(10, 10, 10);
    EXPECT_DOUBLE_EQ(s.GetHeight(), 10.0);
    s.MoveOriginTo(0, 0);
    EXPECT_EQ(s.left, 0.0);
    EXPECT_EQ(s.top, 0.0);
    s.FitToRect(0, 0, 20, 5);
    EXPECT_EQ(s.GetCornerX(2), 20.0);
    EXPECT_EQ(s.GetCornerY(2), 5.0);
    double box[4];
    s.GetBoundsRect(box);
    EXPECT_EQ(box[2], 20.0);
    // Glue tab of height 2 on a side of 20: the outer edge 2 in from each end.
    s.SetHeight(2);
    // Side 0 stays as the base from x = 0 to 20. Corners 2 and 3 are set anew from it, 2 up and 2
    // in, whatever height the rectangle had before; the tolerance allows for rounding.
    EXPECT_NEAR(s.GetCornerX(2), 18, 1e-9);
    EXPECT_NEAR(s.GetCornerY(2), 2, 1e-9);
    EXPECT_NEAR(s.GetCornerX(3), 2, 1e-9);
    TSikaku copy;
    copy.SetCornerX(1, 7);
    copy.CopySikakuAttributes(&s);
    // The corner positions are not among the copied attributes: the 7 set beforehand is still
    // there.
    EXPECT_EQ(copy.GetCornerX(1), 7.0);
    EXPECT_EQ(copy.GetCornerU(1), 1.0);
}

TEST(SikakuTest, SnapTargetsOfTheSides)
{
    TSikaku s = Square(10, 10, 10);
    TPointList points;
    TLineList lines;
    // Near the middle of side 0: a line, and not the last side: no result.
    EXPECT_EQ(s.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 15, 10.2, 1, nullptr), nullptr);
    // A target found on an earlier side shows in the lists and not in the return value, so a null
    // result does not mean that nothing was gathered.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x2, 20.0);
    // Near corner 0: side 3 ends there.
    EXPECT_EQ(s.CollectSnapTargets(&points, &lines, nullptr, nullptr, nullptr, 10.2, 10.2, 1, nullptr), &s);
    EXPECT_FALSE(points.empty());
}

// ------------------------------------------------------------------ drawing

TEST(SikakuDrawTest, FillOutlineAndOpenSide)
{
    {
        Screen s;
        TSikaku r = Square(10, 10, 10);
        r.Draw(&s.canvas, nullptr, true);
        EXPECT_EQ(s.At(15, 15), kBrush);
    }
    {
        // Unfilled with an outline: three sides, corner 3 back to corner 0 open.
        Screen s;
        TSikaku r = Square(10, 10, 10);
        r.filled = 0;
        r.outlined = 1;
        r.Draw(&s.canvas, nullptr, false);
        EXPECT_EQ(s.At(15, 10), kPen);
        EXPECT_EQ(s.At(20, 15), kPen);
        EXPECT_EQ(s.At(10, 15), clWhite);
        EXPECT_EQ(s.At(15, 15), clWhite);
        Printer p;
        r.Print(p.canvas.get(), nullptr, 0);
        EXPECT_EQ(p.At(15, 10), kPen);
        EXPECT_EQ(p.At(10, 15), clWhite);
    }
    {
        Screen s;
        TSikaku r = Square(10, 10, 10);
        r.lineType = 9;
        r.Draw(&s.canvas, nullptr, true);
        // Line type 9 suppresses the whole figure, the fill included, although filled is still at
        // its default of 1.
        EXPECT_EQ(s.Ink(), 0);
    }
    {
        // The selected look in the preview pass: marks on the overlay only.
        Screen s;
        TSikaku r = Square(10, 10, 10);
        r.selected = 1;
        r.cornerSelected[0] = 1;
        s.canvas.PreviewMode = true;
        r.Draw(&s.canvas, nullptr, false);
        EXPECT_EQ(s.Ink(), 0);
        EXPECT_GT(s.OverlayInk(), 0);
        // The square under this mark is corner 0, the one flagged above.
        EXPECT_EQ(s.OverlayAt(10, 10), clGreen);
    }
}

TEST(SikakuDrawTest, PlacedPrintingDrawsEachSideInItsColour)
{
    Printer p;
    TSikaku r = Square(0, 0, 10);
    const ColorValue colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int i = 0; i < 4; ++i)
        r.SetSideColor(i, int(colours[i]));
    // The offset of 5 moves the square to 5..15, and each probe is the middle of one side. All
    // four sides appear, the closing one too, although outlined is left at its default of 0.
    r.PrintPlaced(p.canvas.get(), nullptr, 5, 5, 1, 1, 0, 0);
    EXPECT_EQ(p.At(10, 5), colours[0]);
    EXPECT_EQ(p.At(15, 10), colours[1]);
    EXPECT_EQ(p.At(10, 15), colours[2]);
    EXPECT_EQ(p.At(5, 10), colours[3]);
}

// The square 4..16 x 4..16 holding picture 0 of the store, full size.
TSikaku PictureSquare()
{
    TSikaku r = Square(4, 4, 12);
    r.imageIndex = 0;
    r.fullPicture = 1;
    return r;
}

// A rectangle holding a picture shows it as its file shows it: the top left
// quadrant at the top left, on every canvas.
TEST(SikakuDrawTest, PictureIsUprightAndUnmirroredOnEveryCanvas)
{
    TMixStream store;
    FillStore(store);
    TSikaku r = PictureSquare();
    struct Probe {
        double x, y;
        ColorValue colour;
    };
    // Coordinates grow upwards and the square's centre is (10,10), so (7,13) is the middle of the
    // top left quadrant. A flipped or mirrored picture would swap these colours.
    const Probe probes[] = {{7, 13, kTopLeft}, {13, 13, kTopRight}, {7, 7, kBottomLeft}, {13, 7, kBottomRight}};

    Screen s;
    // The store must be set before drawing. The screen canvas calls it ImageStore, the other two
    // Images.
    s.canvas.ImageStore = &store;
    r.Draw(&s.canvas, nullptr, false);
    for (const Probe& p : probes)
        EXPECT_EQ(s.At(p.x, p.y), p.colour) << "screen " << p.x << "," << p.y;

    Printer pr;
    pr.canvas->Images = &store;
    r.Print(pr.canvas.get(), nullptr, 0);
    for (const Probe& p : probes)
        EXPECT_EQ(pr.At(p.x, p.y), p.colour) << "printer " << p.x << "," << p.y;

    Metafile m;
    m.canvas->Images = &store;
    r.DrawToMetafile(m.canvas.get(), nullptr, 0);
    const DrawingSurface page = m.Played(200, 200);
    // The played page has ten pixels to a unit and counts y downwards, hence the subtraction:
    // (7,13) is read at pixel (70, 200 - 130 = 70).
    for (const Probe& p : probes)
        EXPECT_EQ(page.Pixel(int(p.x * 10), 200 - int(p.y * 10)), p.colour) << "metafile " << p.x << "," << p.y;
}

TEST(SikakuDrawTest, RepeatCountsTileThePicture)
{
    TMixStream store;
    FillStore(store);
    TSikaku r = PictureSquare();
    r.tileCountX = 2;
    Screen s;
    s.canvas.ImageStore = &store;
    r.Draw(&s.canvas, nullptr, false);
    // Two pictures side by side: the top left quadrant again right of the middle.
    EXPECT_EQ(s.At(5.5, 14.5), kTopLeft);
    // With two across, each picture is 6 wide: 4..10 and 10..16. So 11.5 is 1.5 into the second,
    // in its left half, while 8.5 is 4.5 into the first, in its right half.
    EXPECT_EQ(s.At(11.5, 14.5), kTopLeft);
    EXPECT_EQ(s.At(8.5, 14.5), kTopRight);
}

// Repeat counts are real numbers on every canvas: with one and a half
// pictures across, three quarters of the way across is a quarter into the
// second picture.
TEST(SikakuDrawTest, FractionalRepeatCountsOnEveryCanvas)
{
    TMixStream store;
    FillStore(store);
    TSikaku r = PictureSquare();
    // Each picture is now 12 / 1.5 = 8 wide and the second starts at x = 12, so x = 13 falls in
    // its left half. A count cut down to 1 would show the right half there instead.
    r.tileCountX = 1.5;
    Screen s;
    s.canvas.ImageStore = &store;
    r.Draw(&s.canvas, nullptr, false);
    EXPECT_EQ(s.At(13, 13), kTopLeft);
    EXPECT_EQ(s.At(13, 7), kBottomLeft);
    Printer pr;
    pr.canvas->Images = &store;
    r.Print(pr.canvas.get(), nullptr, 0);
    EXPECT_EQ(pr.At(13, 13), kTopLeft);
    EXPECT_EQ(pr.At(13, 7), kBottomLeft);
}

// ------------------------------------------------------------------- record

TEST(SikakuRecordTest, DefaultRectangleWritesItsKeys)
{
    TSikaku r;
    TRecordWriter out;
    r.Write(&out, "");
    const std::vector<std::string> expected = {
        "/rectangle", ".bw=1",    ".bh=1",  ".ii=-1", ".ap=255",        ".cflg=1",   ".fflg=1",
        ".oflg=0",    ".iflg=0",  ".filename=",       ".pw=0.15", ".ps=1",     ".pc=0",
        ".bc=16777215", ".bc2=16777215", ".gm=0", ".sp=0", ".fc=0",     ".lines {", "\t0,0,0,1",
        "\t0,0,0,1",  "\t0,0,0,1", "\t0,0,0,1", "}"};
    EXPECT_EQ(Lines(out), expected);
    TSikaku unit = Square(0, 0, 1);
    TRecordWriter unitOut;
    unit.Write(&unitOut, "");
    const std::vector<std::string> all = Lines(unitOut);
    // The record ends with the four corner rows and the closing brace, so this range takes just
    // the rows. Each holds x, y, side colour and side kind.
    const std::vector<std::string> rows(all.end() - 5, all.end() - 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"\t0,0,0,1", "\t1,0,0,1", "\t1,1,0,1", "\t0,1,0,1"}));
    // The u and v values are still at their defaults, and then the record carries no list for
    // them.
    for (const std::string& line : all)
        EXPECT_EQ(line.find("uv"), std::string::npos);
}

TEST(SikakuRecordTest, KeysTakeTheirDefaultsAndForms)
{
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TSikaku&)> check;
    };
    const Case cases[] = {
        {"cflg", "0", [](const TSikaku& s) { return s.closed == 1; }},
        {"fflg", "yes", [](const TSikaku& s) { return s.filled == 1; }},
        {"fflg", "0", [](const TSikaku& s) { return s.filled == 0; }},
        {"FFLG", "2", [](const TSikaku& s) { return s.filled == 0; }},
        {"bw", "abc", [](const TSikaku& s) { return s.tileCountX == 0.0; }},
        {"ap", "300", [](const TSikaku& s) { return s.alpha == 44; }},
        {"ii", "x", [](const TSikaku& s) { return s.imageIndex == -1; }},
        {"filename", "./p.png", [](const TSikaku& s) { return s.fileName == "./p.png"; }},
        {"bc", "255", [](const TSikaku& s) { return s.brushColor == 255; }},
    };
    // Each case starts from a fresh figure, so a check sees the default or the value read. "fflg"
    // falls back to 1 on text but turns off on 2, and its key matches in either case; "bw" becomes
    // 0 on text, not its default 1; "ap" wraps, 300 - 256 = 44; "cflg" cannot open the rectangle.
    for (const Case& c : cases) {
        TSikaku s;
        s.ReadProperty(c.key, c.value);
        EXPECT_TRUE(c.check(s)) << c.key << "=" << c.value;
    }
    TSikaku imported;
    // An import shifts picture indexes by the given offset, 2 + 7 = 9. The value -1 means no
    // picture and must stay unshifted.
    imported.ReadImportProperty("ii", "2", 7);
    EXPECT_EQ(imported.imageIndex, 9);
    imported.ReadImportProperty("ii", "-1", 7);
    EXPECT_EQ(imported.imageIndex, -1);
}

TEST(SikakuRecordTest, ListRows)
{
    TSikaku s;
    s.ReadLinesRow(0, "1,2,255,12");
    s.ReadLinesRow(1, "5,6");
    s.ReadLinesRow(2, "a,b,c,d");
    // Rows count from 0 to 3, so this one is past the last corner and must leave the others as
    // they were read.
    s.ReadLinesRow(4, "9,9,9,9");
    s.ReadUvRow(3, "0.5,x");
    EXPECT_EQ(s.GetCornerX(0), 1.0);
    EXPECT_EQ(s.GetSideColor(0), 255);
    EXPECT_EQ(s.GetSideKind(0), 12);
    EXPECT_EQ(s.GetCornerY(1), 6.0);
    EXPECT_EQ(s.GetSideColor(1), 0);
    EXPECT_EQ(s.GetSideKind(1), 1);
    // A missing colour gives 0, as in row 1, but one that cannot be read gives 1.
    EXPECT_EQ(s.GetSideColor(2), 1);
    EXPECT_EQ(s.GetCornerU(3), 0.5);
    // An unreadable v becomes 0, not the default of 1 that corner 3 had.
    EXPECT_EQ(s.GetCornerV(3), 0.0);
}

TEST(SikakuRecordTest, RoundTripWithItsPicture)
{
    TMixStream source, target;
    FillStore(source, 2);
    TSikaku r = Square(1, 2, 3);
    r.imageIndex = 1;
    r.tileCountX = 2.5;
    r.alpha = 100;
    r.outlined = 1;
    r.fileName = "./pic.png";
    r.SetSideColor(2, 0x123456);
    r.SetSideKind(3, 14);
    TStringList map;
    TRecordWriter written;
    r.WriteExport(&written, "\t", &source, &target, nullptr, &map);
    const TStringList out = written.Lines();
    TSikaku back;
    TStringList keys;
    // Here row is -1 outside the list and the next corner's number inside it, so that list rows go
    // to ReadLinesRow and the rest is gathered as plain keys.
    int row = -1;
    for (int i = 0; i < out.Count(); ++i) {
        const std::string line = Trim(out[i]);
        if (line == ".lines {")
            row = 0;
        else if (line == "}")
            row = -1;
        else if (row >= 0)
            back.ReadLinesRow(row++, line);
        else
            keys.Add(out[i]);
    }
    ReadBack(back, keys);
    back.UpdateBounds(nullptr);
    // The export copied picture 1 of the source into the empty target and wrote its new place
    // there, 0.
    EXPECT_EQ(back.imageIndex, 0);
    EXPECT_EQ(target.Count(), 1);
    EXPECT_EQ(target.GetEntryName(0), "pic1");
    // The export renumbered the picture, so the index is put back before the two records are
    // compared; otherwise their ".ii" lines would differ.
    back.imageIndex = r.imageIndex;
    TRecordWriter again, first;
    back.Write(&again, "\t");
    r.Write(&first, "\t");
    EXPECT_EQ(Lines(again), Lines(first));
    // A second rectangle with the same picture: no second copy.
    TSikaku other = Square(0, 0, 1);
    other.imageIndex = 1;
    TRecordWriter otherOut;
    other.WriteExport(&otherOut, "", &source, &target, nullptr, &map);
    EXPECT_EQ(otherOut.Lines()[3], ".ii=0");
    EXPECT_EQ(target.Count(), 1);
    // Pasting copies the picture for every rectangle.
    TSikaku pasted = r;
    pasted.PasteImages(&source, &target, nullptr);
    // No map is passed here, so a new copy is added behind the one at place 0 and the index
    // becomes 1.
    EXPECT_EQ(pasted.imageIndex, 1);
    EXPECT_EQ(target.Count(), 2);
}

TEST(SikakuPictureTest, LoadingAndBindingPictureFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // File names are appended to the folder directly, so it has to end with a slash.
    const AnsiString folder = FromFileSystemPath(dir.path().toStdString()) + "/";
    DrawingSurface bmp(4, 4);
    bmp.FillRect(0, 0, 4, 4, kTopLeft);
    SaveBitmapToFile(bmp, folder + "tex.bmp");
    ASSERT_TRUE(SafeSaveFile(folder + "p.png", QuadrantPng()));
    ASSERT_TRUE(SafeSaveFile(folder + "bad.png", "not a picture"));
    ASSERT_TRUE(SafeSaveFile(folder + "p.gif", "GIF89a"));

    TMixStream store;
    // The result is the new entry's place in the store, or -1 on failure. A bitmap is kept as
    // ".png" under its file name without the extension. The three failures below add no entry, so
    // the count stays at 2.
    EXPECT_EQ(TSikaku::LoadImageFile(&store, folder + "tex.bmp"), 0);
    EXPECT_EQ(store.GetEntryName(0), "tex");
    EXPECT_EQ(store.GetEntryExt(0), ".png");
    EXPECT_EQ(TSikaku::LoadImageFile(&store, folder + "p.png"), 1);
    EXPECT_EQ(TSikaku::LoadImageFile(&store, folder + "bad.png"), -1);
    EXPECT_EQ(TSikaku::LoadImageFile(&store, folder + "p.gif"), -1);
    EXPECT_EQ(TSikaku::LoadImageFile(&store, folder + "none.png"), -1);
    EXPECT_EQ(store.Count(), 2);

    TMixStream doc;
    TStringList loaded;
    TSikaku a, b, c, d;
    a.fileName = b.fileName = "./p.png";
    c.fileName = folder + "tex.bmp";
    d.fileName = "./none.png";
    // The list of loaded files is shared by these calls, so b gets a's entry instead of a second
    // one. Neither c, given by its full path with a last argument of false, nor d, whose file does
    // not exist, is bound or adds an entry.
    a.LoadTextureImage(folder, &doc, &loaded, true);
    b.LoadTextureImage(folder, &doc, &loaded, true);
    c.LoadTextureImage(folder, &doc, &loaded, false);
    d.LoadTextureImage(folder, &doc, &loaded, true);
    EXPECT_EQ(a.imageIndex, 0);
    EXPECT_EQ(b.imageIndex, 0);
    EXPECT_EQ(c.imageIndex, -1);
    EXPECT_EQ(d.imageIndex, -1);
    EXPECT_EQ(doc.Count(), 1);

    // A merge into a store that already held 5 entries.
    TMixStream merged;
    FillStore(merged, 5);
    TStringList mergedLoaded;
    TSikaku e, f, bound;
    e.fileName = f.fileName = "./p.png";
    bound.imageIndex = 2;
    bound.fileName = "./p.png";
    // The five entries take places 0 to 4, so the first picture loaded gets 5, and f shares it
    // through the list. The figure already bound to 2 keeps that index, although its file name is
    // the same.
    e.LoadMissingTextureImage(5, folder, &merged, &mergedLoaded, true);
    f.LoadMissingTextureImage(5, folder, &merged, &mergedLoaded, true);
    bound.LoadMissingTextureImage(5, folder, &merged, &mergedLoaded, true);
    EXPECT_EQ(e.imageIndex, 5);
    EXPECT_EQ(f.imageIndex, 5);
    EXPECT_EQ(bound.imageIndex, 2);
}

}  // namespace
