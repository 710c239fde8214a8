/*
 * Drives the colour, line style and line width pickers as a user would, with synthetic mouse
 * moves, clicks and keys, and checks their layout, drawn pixels and resulting choice. A hover or
 * an arrow key only moves the hot entry; a click or Enter makes the choice, which the picker keeps
 * and passes to its host. The recording host stores those calls in order, so a test can compare
 * whole lists of them. Entries are numbered from 1 throughout, while the rectangles from Items()
 * are indexed from 0. Positions are written out in pixels, so a change of layout has to be
 * followed here.
 */
#include "dialogs/attributepickers.h"
#include "platform/encoding.h"
#include "platform/stringlist.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// What the pickers told the main window.
class RecordingHost : public TPickerHost {
public:
    // Counts the calls; the first show of a colour picker is expected to make exactly one.
    void RestoreCanvasInput() override { ++restored; }
    void PickerDeactivated(QWidget*) override {}
    void ColorChosen(TColorTarget target, TColor color) override { chosen.push_back({target, color}); }
    // Kept apart from ColorChosen, so that a test can tell a colour set by a program from one the
    // user picked.
    void ColorSetFromOutside(TColorTarget target, TColor color) override { fromOutside.push_back({target, color}); }
    void LineStyleChosen(int style) override { styles.push_back(style); }
    void LineWidthChosen(int index) override { widths.push_back(index); }

    struct Colour {
        TColorTarget target;
        TColor color;
    };
    int restored = 0;
    std::vector<Colour> chosen;
    std::vector<Colour> fromOutside;
    std::vector<int> styles;
    std::vector<int> widths;
};

// Index 0 is never offered as a row: row i applies the width at index i, so eleven widths give ten
// rows, from 0.1 to 1.0.
constexpr std::array<double, 11> kDefaultWidths = {0.08, 0.1, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.8, 0.9, 1.0};

// QRect::center rounds down: a swatch from 14 to 25 has its centre at 19, well inside the frame.
QPoint Centre(const QRect& r) { return r.center(); }

// Turns the pixel into a TColor, so that it compares directly with the palette's entries and the
// cl constants.
TColor PixelAt(const QImage& image, QPoint p) { return QColorToColorValue(QColor(image.pixel(p))); }

// A palette file of n entries, removed again when the test ends.
class PaletteFile {
public:
    // Must be built before the picker whose palette it supplies. The two colour values alternate,
    // so neighbouring entries differ.
    explicit PaletteFile(int n)
    {
        TStringList lines;
        for (int i = 1; i <= n; ++i)
            lines.Add("Entry" + std::to_string(i) + ",$00" + (i % 2 ? std::string("0000FF") : std::string("00FF00")));
        lines.SaveToFile(PaletteFileName());
    }
    // A file left behind would replace the built-in colours in the tests that run later.
    ~PaletteFile() { DeletePaletteFile(); }
};

// Makes an entry hot by the mouse; item counts from 1. The popup must be shown first, as the
// callers do.
void HoverOver(TAttributePopup& popup, int item)
{
    // A move to where the mouse already is sends nothing: step aside first.
    QTest::mouseMove(&popup, QPoint(1, 1));
    QTest::mouseMove(&popup, Centre(popup.Items()[std::size_t(item - 1)]));
}

// The grid has 8 columns and 6 rows at a pitch of 20 pixels. Entry 48 is in column 7 and row 5,
// counted from 0: left 14 + 7 * 20 = 154, top 10 + 5 * 20 + 2 = 112.
TEST(ColorPickerTest, GridShowsTheBuiltInPaletteOnItsPixels)
{
    TPopupColorDlg picker(nullptr);
    ASSERT_EQ(picker.SwatchCount(), 48);
    EXPECT_EQ(picker.size(), QSize(184, 135));
    // Both corners belong to a QRect made from two points, so 14 to 25 is a swatch 12 pixels wide.
    EXPECT_EQ(picker.Items()[0], QRect(QPoint(14, 10), QPoint(25, 21)));
    EXPECT_EQ(picker.Items()[8], QRect(QPoint(14, 32), QPoint(25, 43)));  // row 1 lies 2 lower
    EXPECT_EQ(picker.Items()[47], QRect(QPoint(154, 112), QPoint(165, 123)));
    const QImage picture = picker.Picture();
    EXPECT_EQ(picker.Palette().GetName(1), "LightSkyBlue");
    EXPECT_EQ(PixelAt(picture, Centre(picker.Items()[0])), picker.Palette().GetColor(1));
    EXPECT_EQ(picker.Palette().GetName(48), "White");
    EXPECT_EQ(PixelAt(picture, Centre(picker.Items()[47])), clWhite);
    EXPECT_EQ(PixelAt(picture, picker.Items()[0].topLeft()), RgbToColor(128, 128, 128));  // the frame
    // The current pen colour (entry 9) is marked by a sunken edge 3 pixels out.
    const QRect current = picker.Items()[8];
    // Grey at the upper left and white at the lower right make the edge look sunken; swapped, it
    // would look raised.
    EXPECT_EQ(PixelAt(picture, current.topLeft() - QPoint(3, 3)), RgbToColor(128, 128, 128));
    EXPECT_EQ(PixelAt(picture, current.bottomRight() + QPoint(3, 3)), clWhite);
    EXPECT_EQ(picker.PenColor, clBlack);
    EXPECT_EQ(picker.BrushColor, clWhite);
}

TEST(ColorPickerTest, HoverShowsTheEntryAndMarksIt)
{
    TPopupColorDlg picker(nullptr);
    picker.show();
    // Entry 9 is also the current pen colour. Its sunken mark lies 3 pixels out, so the pixel 4
    // out belongs to the hot mark alone.
    HoverOver(picker, 9);
    EXPECT_EQ(picker.HintText().toStdString(), "Black - red: 0, green: 0, blue: 0");
    EXPECT_EQ(picker.Hot(), 9);
    const QRect r = picker.Items()[8];
    // The raised hot mark lies 4 pixels out.
    EXPECT_EQ(PixelAt(picker.Picture(), r.topLeft() - QPoint(4, 4)), RgbToColor(227, 227, 227));
    // The margin holds no swatch, so the hint must go when the mouse gets there.
    QTest::mouseMove(&picker, QPoint(2, 2));
    EXPECT_TRUE(picker.HintText().isEmpty());
}

// Up and Down step by 8 and wrap within the column: 1 goes up to 41, and 41 down to 1. Left and
// Right step by 1 and wrap over the whole grid, between 1 and 48.
TEST(ColorPickerTest, KeysMoveAroundTheGrid)
{
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {1, Qt::Key_Up, 41},    {8, Qt::Key_Up, 48},   {20, Qt::Key_Up, 12},   {41, Qt::Key_Down, 1},
        {48, Qt::Key_Down, 8},  {12, Qt::Key_Down, 20}, {1, Qt::Key_Left, 48},  {48, Qt::Key_Right, 1},
        {10, Qt::Key_Left, 9},  {10, Qt::Key_Right, 11},
    };
    TPopupColorDlg picker(nullptr);
    picker.show();
    // Each case hovers over its own start, so the cases don't depend on their order.
    for (const Case& c : cases) {
        HoverOver(picker, c.from);
        QTest::keyClick(&picker, c.key);
        EXPECT_EQ(picker.Hot(), c.to) << c.from << " key " << c.key;
    }
}

TEST(ColorPickerTest, ClicksChooseWithAMarginAndCloseElsewhere)
{
    RecordingHost host;
    TPopupColorDlg picker(nullptr, &host);
    picker.show();
    EXPECT_EQ(host.restored, 1);
    const QRect swatch = picker.Items()[2];  // entry 3
    // Three pixels left of the swatch still counts as the swatch.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(swatch.left() - 3, swatch.center().y()));
    EXPECT_FALSE(picker.isVisible());
    ASSERT_EQ(host.chosen.size(), 1u);
    EXPECT_EQ(host.chosen[0].target, TColorTarget::Pen);
    EXPECT_EQ(host.chosen[0].color, picker.Palette().GetColor(3));
    EXPECT_EQ(picker.Palette().PenIndex, 3);
    EXPECT_EQ(picker.PenColor, picker.Palette().GetColor(3));

    // The empty corner only closes.
    picker.show();
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(180, 131));
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(host.chosen.size(), 1u);

    // Enter chooses Hot for the brush; Escape closes and changes nothing.
    picker.SetTag(1);
    picker.show();
    // The brush starts as white, which is entry 48, and showing the picker makes the current entry
    // hot. Left then leads to 47, the entry that Return chooses.
    EXPECT_EQ(picker.Hot(), 48);
    EXPECT_EQ(picker.windowTitle().toStdString(), "ブラシ色の選択");
    QTest::keyClick(&picker, Qt::Key_Left);
    QTest::keyClick(&picker, Qt::Key_Return);
    ASSERT_EQ(host.chosen.size(), 2u);
    EXPECT_EQ(host.chosen[1].target, TColorTarget::Brush);
    EXPECT_EQ(picker.Palette().BrushIndex, 47);
    picker.show();
    // Moves the hot entry off 47 first; otherwise Escape could not be told from a choice of the
    // same entry.
    QTest::keyClick(&picker, Qt::Key_Right);
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.Palette().BrushIndex, 47);
    EXPECT_EQ(host.chosen.size(), 2u);
}

// A colour set by a program is kept even when the palette lacks it, and then the index stays where
// it was, here 9. A colour found in the palette moves the index too, as white does to 48. Either
// way the host hears of it through ColorSetFromOutside.
TEST(ColorPickerTest, ColoursFromOutside)
{
    RecordingHost host;
    TPopupColorDlg picker(nullptr, &host);
    const TColor odd = RgbToColor(1, 2, 3);
    picker.SetPenColor(odd);
    EXPECT_EQ(picker.PenColor, odd);
    EXPECT_EQ(picker.Palette().PenIndex, 9);
    picker.SetPenColor(clWhite);
    EXPECT_EQ(picker.Palette().PenIndex, 48);
    EXPECT_EQ(picker.PenColor, clWhite);
    picker.SetFontColor(picker.Palette().GetColor(5));
    EXPECT_EQ(picker.Palette().FontIndex, 5);
    ASSERT_EQ(host.fromOutside.size(), 3u);
    EXPECT_EQ(host.fromOutside[0].color, odd);
    EXPECT_EQ(host.fromOutside[2].target, TColorTarget::Font);
}

TEST(ColorPickerTest, ModalRunEndsWithOkOnAChoice)
{
    RecordingHost host;
    // The third argument makes the picker modal: a choice ends it with Accepted instead of calling
    // the host.
    TPopupColorDlg picker(nullptr, &host, true);
    picker.SetTag(2);
    picker.show();
    HoverOver(picker, 4);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, Centre(picker.Items()[3]));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.FontColor, picker.Palette().GetColor(4));
    EXPECT_TRUE(host.chosen.empty());  // the modal user reads the colour itself
}

// Wrapping must go by the swatches really shown, neither by a fixed 48 nor by the number of
// entries in the file.
TEST(ColorPickerTest, PalettesOfOtherSizesKeepTheKeysOnShownSwatches)
{
    {
        // Declared before the picker, so the file outlives it and is removed at the end of the
        // block, before the next size is written.
        const PaletteFile file(1);
        TPopupColorDlg picker(nullptr);
        ASSERT_EQ(picker.SwatchCount(), 1);
        picker.show();
        // The pen index 9 names no swatch: no mark is drawn anywhere.
        const QImage picture = picker.Picture();
        for (const QPoint p : {QPoint(14 + 20 - 3, 32 - 3), QPoint(165 + 4, 123 + 4)})
            EXPECT_EQ(PixelAt(picture, p), ButtonFaceColor());
        HoverOver(picker, 1);
        // With a single swatch every step wraps back onto it.
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            QTest::keyClick(&picker, key);
            EXPECT_EQ(picker.Hot(), 1) << key;
        }
    }
    {
        const PaletteFile file(200);
        TPopupColorDlg picker(nullptr);
        // Only the first 48 of the 200 entries get a swatch, so Right from 48 must wrap to 1 and
        // not go on to 49.
        ASSERT_EQ(picker.SwatchCount(), 48);
        picker.show();
        HoverOver(picker, 48);
        QTest::keyClick(&picker, Qt::Key_Right);
        EXPECT_EQ(picker.Hot(), 1);
        HoverOver(picker, 48);
        QTest::keyClick(&picker, Qt::Key_Down);
        EXPECT_EQ(picker.Hot(), 8);
    }
    {
        const PaletteFile file(20);  // two and a half rows
        TPopupColorDlg picker(nullptr);
        picker.show();
        HoverOver(picker, 7);
        QTest::keyClick(&picker, Qt::Key_Up);
        // The last row holds only 17 to 20. Column 7 would need entry 23 there, so Up from 7 lands
        // on 15, the lowest swatch of that column, while column 4 does reach 20.
        EXPECT_EQ(picker.Hot(), 15);
        QTest::keyClick(&picker, Qt::Key_Down);
        EXPECT_EQ(picker.Hot(), 7);
        HoverOver(picker, 4);
        QTest::keyClick(&picker, Qt::Key_Up);
        EXPECT_EQ(picker.Hot(), 20);
    }
}

// Styles run from 1 to 9 and widths from 1 to 10. A value outside falls back to 1 and is not
// clamped to the nearer end: 11 gives width 1, not 10. The value 10 separates the two ranges.
TEST(LinePickersTest, SettersKeepToTheirRange)
{
    TPopupLineStyleDlg style(nullptr);
    TPopupLineWidthDlg width(nullptr, kDefaultWidths);
    struct Case {
        int set;
        int style;
        int width;
    };
    const Case cases[] = {{0, 1, 1}, {9, 9, 9}, {10, 1, 10}, {11, 1, 1}, {-3, 1, 1}, {4, 4, 4}};
    for (const Case& c : cases) {
        style.SetStyle(c.set);
        width.SetWidthIndex(c.set);
        EXPECT_EQ(style.GetStyle(), c.style) << c.set;
        EXPECT_EQ(width.GetWidthIndex(), c.width) << c.set;
    }
}

TEST(LinePickersTest, RowsLabelsAndSamples)
{
    TPopupLineStyleDlg style(nullptr);
    EXPECT_EQ(style.size(), QSize(141, 201));
    EXPECT_EQ(style.windowTitle().toStdString(), "線種の選択");
    const char* styleLabels[] = {"実    線", "点    線", "破    線1", "破    線2", "一点鎖線1",
                                 "一点鎖線2", "ニ点鎖線1", "ニ点鎖線2", "補 助 線"};
    for (int t = 1; t <= 9; ++t)
        EXPECT_STREQ(TPopupLineStyleDlg::Label(t), styleLabels[t - 1]);
    EXPECT_EQ(std::string(TPopupLineStyleDlg::Label(7)).substr(0, 3), "\xE3\x83\x8B");  // katakana ni
    ASSERT_EQ(style.Items().size(), 9u);
    // Rows have a pitch of 20 pixels without the colour grid's extra 2: the ninth starts at 10 + 8
    // * 20 = 170.
    EXPECT_EQ(style.Items()[8], QRect(QPoint(14, 170), QPoint(65, 181)));
    // Solid row: white, black and grey lines across the middle (y 16).
    const QImage s = style.Picture();
    EXPECT_EQ(PixelAt(s, QPoint(30, 15)), clWhite);
    EXPECT_EQ(PixelAt(s, QPoint(30, 16)), clBlack);
    EXPECT_EQ(PixelAt(s, QPoint(30, 17)), clGray);
    EXPECT_EQ(PixelAt(s, QPoint(15, 16)), ButtonFaceColor());  // starts at left + 2

    TPopupLineWidthDlg width(nullptr, kDefaultWidths);
    EXPECT_EQ(width.size(), QSize(132, 216));
    EXPECT_EQ(width.windowTitle().toStdString(), "線幅");
    const char* widthLabels[] = {"0.1 mm",  "0.15 mm", "0.25 mm", "0.35 mm", "0.45 mm",
                                 "0.55 mm", "0.65 mm", "0.8 mm",  "0.9 mm",  "1 mm"};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(width.Label(i).toStdString(), widthLabels[i - 1]);
    // Row 0 is a one-pixel line, row 4 a bar 4 pixels high from middle - 2.
    const QImage w = width.Picture();
    EXPECT_EQ(PixelAt(w, QPoint(30, 16)), clBlack);
    EXPECT_EQ(PixelAt(w, QPoint(30, 15)), ButtonFaceColor());
    EXPECT_EQ(PixelAt(w, QPoint(30, 17)), ButtonFaceColor());
    // The top margin of 10, four rows of 20 and half of the 12-pixel sample: the middle is at y
    // 96.
    const int middle4 = 10 + 80 + 6;
    for (int y = middle4 - 2; y <= middle4 + 2; ++y)
        EXPECT_EQ(PixelAt(w, QPoint(30, y)), clBlack) << y;
    EXPECT_EQ(PixelAt(w, QPoint(30, middle4 - 3)), ButtonFaceColor());
}

// In a single column Left acts as Up and Right as Down. The cases move only the hot row, so the
// lists compared at the end hold just the one click and the one Enter.
TEST(LinePickersTest, KeysWrapAndChoicesReachTheHost)
{
    RecordingHost host;
    TPopupLineStyleDlg style(nullptr, &host);
    TPopupLineWidthDlg width(nullptr, kDefaultWidths, &host);
    struct Case {
        TAttributePopup* popup;
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {&style, 1, Qt::Key_Up, 9},    {&style, 1, Qt::Key_Left, 9},  {&style, 9, Qt::Key_Down, 1},
        {&style, 9, Qt::Key_Right, 1}, {&style, 4, Qt::Key_Up, 3},    {&width, 1, Qt::Key_Up, 10},
        {&width, 10, Qt::Key_Down, 1}, {&width, 5, Qt::Key_Right, 6},
    };
    for (const Case& c : cases) {
        c.popup->show();
        HoverOver(*c.popup, c.from);
        QTest::keyClick(c.popup, c.key);
        EXPECT_EQ(c.popup->Hot(), c.to) << c.popup->objectName().toStdString() << " " << c.from;
        c.popup->hide();
    }
    style.show();
    const QRect row = style.Items()[4];
    // Four pixels below the sample, in the gap before row 6, still belongs to row 5.
    QTest::mouseClick(&style, Qt::LeftButton, {}, QPoint(row.center().x(), row.bottom() + 4));
    EXPECT_EQ(style.GetStyle(), 5);
    EXPECT_FALSE(style.isVisible());
    width.show();
    HoverOver(width, 7);
    QTest::keyClick(&width, Qt::Key_Enter);
    EXPECT_EQ(width.GetWidthIndex(), 7);
    EXPECT_EQ(host.styles, std::vector<int>{5});
    EXPECT_EQ(host.widths, std::vector<int>{7});
}

// A point on the label of a row: its rightmost inked pixel right of the
// sample (the last character).
QPoint OnTheLabel(const TAttributePopup& picker, int item)
{
    const QImage picture = picker.Picture();
    const QRect row = picker.Items()[std::size_t(item - 1)];
    // Searches columns from the right edge inwards and stops short of the sample, whose own black
    // pixels would otherwise be taken for the label.
    for (int x = picture.width() - 1; x > row.right(); --x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (PixelAt(picture, QPoint(x, y)) == clBlack)
                return QPoint(x, y);
    // Records the failure without ending the test; the centre of the sample is returned so that
    // the caller still has a point to click.
    ADD_FAILURE() << "no label drawn beside row " << item;
    return row.center();
}

TEST(LinePickersTest, AClickAnywhereInARowChoosesThatRow)
{
    RecordingHost host;
    TPopupLineStyleDlg style(nullptr, &host);
    TPopupLineWidthDlg width(nullptr, kDefaultWidths, &host);
    struct Case {
        TAttributePopup* popup;
        // Counted from 1; a case with 0 must give its own point, because looking for a label needs
        // a real row.
        int item;
        QPoint at;  // (0, 0): on the row's label
        int chosen;  // 0: only closes
    };
    const int row4 = style.Items()[3].center().y();
    const Case cases[] = {
        {&style, 4, {}, 4},
        {&style, 9, {}, 9},
        {&style, 2, {2, 10 + 20 + 6}, 2},                                   // the left margin
        {&style, 3, {TPopupLineStyleDlg::kClientWidth - 1, row4 - 20}, 3},  // the right edge
        {&style, 5, {100, 10 + 80 + 12 + 3}, 5},                            // just under the label
        {&style, 0, {100, TPopupLineStyleDlg::kClientHeight - 2}, 0},       // under the last row
        {&width, 4, {}, 4},
        {&width, 10, {}, 10},
        {&width, 0, {100, 3}, 0},  // above the first row
    };
    // The choices expected of each popup, gathered in the order of the cases; clicks that only
    // close add nothing.
    std::vector<int> styles, widths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup->objectName().toStdString() + " " + std::to_string(c.item));
        c.popup->show();
        // A default QPoint is (0, 0), which isNull reports as true, so that pixel cannot itself be
        // a case's click point.
        const QPoint at = c.at.isNull() ? OnTheLabel(*c.popup, c.item) : c.at;
        // Over the label the row is marked hot already.
        QTest::mouseMove(c.popup, QPoint(1, 1));
        QTest::mouseMove(c.popup, at);
        if (c.chosen != 0 && c.at.isNull()) {
            EXPECT_EQ(c.popup->Hot(), c.item);
        }
        QTest::mouseClick(c.popup, Qt::LeftButton, {}, at);
        EXPECT_FALSE(c.popup->isVisible());
        if (c.chosen != 0)
            (c.popup == &style ? styles : widths).push_back(c.chosen);
    }
    EXPECT_EQ(host.styles, styles);
    EXPECT_EQ(host.widths, widths);
    // The last style case and the last width case only close, so the choices made before them must
    // still stand.
    EXPECT_EQ(style.GetStyle(), 5);
    EXPECT_EQ(width.GetWidthIndex(), 10);
}

// Rows follow the order of the table and are not sorted by width: row 1 shows and applies index 1,
// here 0.9, and index 0, here 1.0, has no row.
TEST(LinePickersTest, ADescendingTableLabelsEachRowWithTheWidthItApplies)
{
    const std::array<double, 11> descending = {1.0, 0.9, 0.8, 0.65, 0.55, 0.45, 0.35, 0.25, 0.15, 0.1, 0.08};
    RecordingHost host;
    TPopupLineWidthDlg width(nullptr, descending, &host);
    EXPECT_EQ(width.Label(1).toStdString(), "0.9 mm");
    EXPECT_EQ(width.Label(10).toStdString(), "0.08 mm");
    width.show();
    QTest::mouseClick(&width, Qt::LeftButton, {}, Centre(width.Items()[0]));
    EXPECT_EQ(width.GetWidthIndex(), 1);
    // The index goes straight into the caller's table, with no shift by one; an exact comparison
    // works as both sides are the same literal.
    EXPECT_EQ(descending[std::size_t(width.GetWidthIndex())], 0.9);
}

}  // namespace
